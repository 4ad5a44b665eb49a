/*
 * Builds the support editor over a SupportEditorForm that holds every value and check, so the
 * widgets only mirror it. Each control's change signal writes into the form, and refresh() then
 * reads the form back to set what is visible, selected and enabled. submit() asks the form for a
 * finished support: on refusal it marks the faulty fields with the form's reasons, on success it
 * keeps the support, emits supportSaved and accepts. reject() closes at once when nothing changed,
 * otherwise it waits for an asynchronous discard question. openSupportEditor wraps the dialog in a
 * future whose value comes from the saved signal and the dialog's result.
 */
#include "app/editors/support_editor.h"
#include "async/async.h"

#include "app/editors/choice_segments.h"
#include "app/editors/discard_question.h"

#include "app/widgets/dialogs.h"
#include "app/widgets/floating_label_field.h"
#include "app/widgets/form_refusal.h"
#include "app/widgets/ui_fonts.h"
#include "core/measure_unit.h"
#include "technical_view/template_painter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavolune {

namespace {

// Width of the form's fields; the content widget is fixed at this plus 48, which is the 24 + 24 of
// the column's side margins, so 608 in all.
constexpr int kContentWidth = 560;
// The slider runs from -180 to 180 and every value it keeps is a multiple of 5; a page step is 15.
constexpr int kRotationStepDeg = 5;
constexpr int kRotationLimitDeg = 180;
// A fixed width, so that the route order does not share the saddle row's width with the two saddle
// fields.
constexpr int kRouteOrderWidth = 96;
constexpr int kNotesLines = 3;

// Segment ids passed to ChoiceSegments and compared again in its chosen signal.
enum Source { Library, Custom };
enum Orientation { Horizontal, Vertical };

// A section heading, in size 13 demibold.
QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    setUiFont(label, 13, QFont::DemiBold);
    return label;
}

// A muted label for choosers and hints; it also serves as the buddy label of a chooser.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    setUiFont(label, 12);
    setStyleRole(label, "muted");
    return label;
}

// Fields side by side, sharing the width.
QWidget *fieldRow(QWidget *parent, const QList<QWidget *> &widgets)
{
    // Each widget is reparented into the row with stretch 1, so they split the width evenly; a
    // widget added later with stretch 0 keeps its own width.
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    for (QWidget *widget : widgets) {
        widget->setParent(row);
        layout->addWidget(widget, 1);
    }
    return row;
}

// Rounds to a whole degree, away from zero on halves: 12.6 gives "13°" and -2.5 gives "-3°".
QString degreesText(double degrees)
{
    return QString::number(std::lround(degrees)) + QStringLiteral("°");
}

// A visible keyboard focus on the controls whose theme look draws none; the padding makes up
// for the wider border so nothing moves when the focus arrives.
const char *kFocusSheet = R"(
QSlider:focus { border: 2px solid palette(highlight); border-radius: 6px; }
QToolButton[tavRole="segment"]:focus { border: 2px solid palette(highlight); padding: 6px 15px; }
QPushButton:focus { border: 2px solid palette(highlight); padding: 5px 14px; }
QPushButton[tavRole="filled"]:focus { border: 2px solid palette(window-text); }
)";

} // namespace

// The form exists before build() reads its texts. refresh() then sets visibility from it, and
// markUnchanged() comes last so that nothing written during setup counts as a user's edit.
SupportEditorDialog::SupportEditorDialog(SupportEditorInputs inputs, const Strings &strings,
                                         QWidget *parent)
    : QDialog(parent)
    , m_strings(strings)
    , m_form(std::make_unique<SupportEditorForm>(std::move(inputs), strings))
{
    Strings::attach(this, strings);
    setWindowTitle(m_strings(m_form->editing() ? QStringLiteral("editSupport")
                                               : QStringLiteral("addSupport")));
    setAccessibleName(windowTitle());
    setStyleSheet(QString::fromLatin1(kFocusSheet));
    build();
    refresh();
    m_form->markUnchanged();
}

// With no changes the dialog closes at once. m_asking keeps a second Escape or close from opening
// another question while the first is open. Both outcomes clear the flag. A failed question leaves
// the dialog open.
void SupportEditorDialog::reject()
{
    if (!m_form->changed()) {
        QDialog::reject();
        return;
    }
    if (m_asking)
        return;
    m_asking = true;
    onResultReady(
        askToDiscardChanges(this, m_strings), this,
        [this](bool discard) {
            m_asking = false;
            if (discard)
                QDialog::reject();
        },
        [this](const std::exception_ptr &) { m_asking = false; });
}

SupportEditorDialog::~SupportEditorDialog() = default;

// Out-of-range indexes give null, as does the notes slot, which build() never fills.
QLineEdit *SupportEditorDialog::field(int index) const
{
    return index >= 0 && index < m_fields.size() ? m_fields.at(index) : nullptr;
}

// Null when editing, because the source choice is only built for a new support.
QAbstractButton *SupportEditorDialog::libraryChoice() const
{
    return m_source ? m_source->segment(Library) : nullptr;
}

QAbstractButton *SupportEditorDialog::customChoice() const
{
    return m_source ? m_source->segment(Custom) : nullptr;
}

QAbstractButton *SupportEditorDialog::horizontalChoice() const
{
    // No null check: buildPlateBlock always creates m_orientation.
    return m_orientation->segment(Horizontal);
}

QAbstractButton *SupportEditorDialog::verticalChoice() const
{
    return m_orientation->segment(Vertical);
}

// The form reads top to bottom in the order it is built, and Tab follows the same order: each
// builder adds its section to the end of the column.
void SupportEditorDialog::build()
{
    // Every slot starts null so that textField can assign by index; the notes slot stays null.
    m_fields.resize(SupportEditorForm::FieldCount, nullptr);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QVBoxLayout *column = buildScrollingColumn(outer);
    // The scroll area's content widget, parent of every section.
    QWidget *content = column->parentWidget();

    column->addWidget(textField(SupportEditorForm::Label,
                                m_strings(QStringLiteral("supportNumberReference")), content));
    // When editing, the source row is not built, so m_source, m_libraryRow and m_templateChooser
    // stay null and refresh() checks each of them.
    if (!m_form->editing())
        buildSourceChoice(column);
    buildSurfaceChooser(column);
    buildPosition(column);
    buildRotation(column);
    buildPlateBlock(column);
    m_preview = new TemplatePreview(content);
    column->addWidget(m_preview);
    buildSaddleBlock(column);
    buildNotes(column);
    buildMessages(column);
    column->addStretch();
    // Added to the outer layout below the scroll area, so Save and Cancel stay in view while the
    // form scrolls.
    buildActions(outer);
    // Last, so that the size hint covers every section.
    fitToScreen(content);
}

QVBoxLayout *SupportEditorDialog::buildScrollingColumn(QVBoxLayout *outer)
{
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab moves through the fields and the area follows the focus; the area itself takes none.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget(scroll);
    content->setProperty("tavRole", QStringLiteral("scrollContent"));
    content->setFixedWidth(kContentWidth + 48);
    scroll->setWidget(content);
    outer->addWidget(scroll);

    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 22, 24, 12);
    column->setSpacing(12);

    // The title sits inside the scrolling content, so it scrolls away with the form.
    auto *title = new QLabel(windowTitle(), content);
    setUiFont(title, 20, QFont::DemiBold);
    column->addWidget(title);
    return column;
}

FloatingLabelField *SupportEditorDialog::textField(int index, const QString &label, QWidget *parent)
{
    auto *box = new FloatingLabelField(label, parent);
    // The text is set before the connection exists, so the initial value does not go through
    // setText.
    box->setText(m_form->text(index));
    QLineEdit *edit = box->lineEdit();
    m_fields[index] = edit;
    // The form follows the field's text however it changes: typed, or set through the
    // accessibility interface (a screen reader, voice control), which emits no edit signal.
    // Setting the form's own text back into a field (a template's figures) changes nothing.
    connect(edit, &QLineEdit::textChanged, this, [this, index](const QString &text) {
        m_form->setText(index, text);
        // Only the hole count calls refresh(), because it decides whether the orientation choice
        // and the spacing fields are shown; other fields only update the form.
        if (index == SupportEditorForm::HoleCount)
            refresh();
    });
    return box;
}

void SupportEditorDialog::buildSourceChoice(QVBoxLayout *column)
{
    const Strings &s = m_strings;
    QWidget *content = column->parentWidget();
    m_source = new ChoiceSegments(content);
    m_source->addSegment(Library, s(QStringLiteral("chooseFromLibrary")));
    m_source->addSegment(Custom, s(QStringLiteral("customSupport")));
    m_source->setAccessibleName(s(QStringLiteral("supportLibrary")));
    connect(m_source, &ChoiceSegments::chosen, this, [this](int id) {
        // The form switches mode, then refresh() shows or hides the library row and the plate
        // block to match.
        if (id == Library)
            m_form->chooseLibrary();
        else
            m_form->chooseCustom();
        refresh();
    });
    column->addWidget(m_source);

    m_libraryRow = new QWidget(content);
    auto *libraryColumn = new QVBoxLayout(m_libraryRow);
    libraryColumn->setContentsMargins(0, 0, 0, 0);
    libraryColumn->setSpacing(4);
    // With an empty library a caption stands in for the chooser, and m_templateChooser stays null.
    if (m_form->inputs().templates.isEmpty()) {
        m_noTemplates = caption(s(QStringLiteral("noTemplates")), m_libraryRow);
        libraryColumn->addWidget(m_noTemplates);
    } else {
        buildTemplateChooser(libraryColumn);
    }
    column->addWidget(m_libraryRow);
}

void SupportEditorDialog::buildTemplateChooser(QVBoxLayout *libraryColumn)
{
    const Strings &s = m_strings;
    auto *label = caption(s(QStringLiteral("supportLibrary")), m_libraryRow);
    m_templateChooser = new QComboBox(m_libraryRow);
    m_templateChooser->setAccessibleName(s(QStringLiteral("supportLibrary")));
    m_templateChooser->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_templateChooser->setMinimumContentsLength(20);
    for (const SupportTemplate &t : m_form->inputs().templates)
        m_templateChooser->addItem(t.name);
    // No template is preselected; refresh() later sets the index from the form's selected
    // template.
    m_templateChooser->setCurrentIndex(-1);
    label->setBuddy(m_templateChooser);
    // activated fires only on a user's choice, so refresh() setting the index does not re-apply a
    // template.
    connect(m_templateChooser, &QComboBox::activated, this, [this](int index) {
        // Removes the refusal mark that submit() may have put on the chooser.
        clearFault(m_templateChooser);
        m_form->applyTemplate(index);
        // Only the plate, hole, spacing, saddle and pipe figures are copied back from the
        // template; the label, position, notes and route order keep what the user typed.
        for (int field : {SupportEditorForm::PlateLength, SupportEditorForm::PlateWidth,
                          SupportEditorForm::PlateThickness, SupportEditorForm::HoleCount,
                          SupportEditorForm::HoleDiameter, SupportEditorForm::SpacingX,
                          SupportEditorForm::SpacingY, SupportEditorForm::SaddleHeight,
                          SupportEditorForm::PipeDiameter})
            m_fields[field]->setText(m_form->text(field));
        refresh();
    });
    libraryColumn->addWidget(label);
    libraryColumn->addWidget(m_templateChooser);
}

void SupportEditorDialog::buildSurfaceChooser(QVBoxLayout *column)
{
    QWidget *content = column->parentWidget();
    auto *surfaceLabel = caption(m_strings(QStringLiteral("surface")), content);
    m_surfaceChooser = new QComboBox(content);
    m_surfaceChooser->setAccessibleName(m_strings(QStringLiteral("surface")));
    surfaceLabel->setBuddy(m_surfaceChooser);
    connect(m_surfaceChooser, &QComboBox::activated, this, [this](int index) {
        // The item data holds the MountSurface as an int, as refreshSurfaces() stores it.
        m_form->setSurface(MountSurface(m_surfaceChooser->itemData(index).toInt()));
    });
    // Parentless until it is added to the column, which then owns it.
    auto *surfaceColumn = new QVBoxLayout;
    surfaceColumn->setSpacing(4);
    surfaceColumn->addWidget(surfaceLabel);
    surfaceColumn->addWidget(m_surfaceChooser);
    column->addLayout(surfaceColumn);
}

void SupportEditorDialog::buildPosition(QVBoxLayout *column)
{
    QWidget *content = column->parentWidget();
    column->addWidget(heading(m_strings(QStringLiteral("centerPosition")) + QStringLiteral(" · ")
                                  + symbol(m_form->inputs().unit),
                              content));
    column->addWidget(
        fieldRow(content, {textField(SupportEditorForm::SurveyX, QStringLiteral("X"), content),
                           textField(SupportEditorForm::SurveyY, QStringLiteral("Y"), content),
                           textField(SupportEditorForm::Z, QStringLiteral("Z"), content)}));
}

void SupportEditorDialog::buildRotation(QVBoxLayout *column)
{
    QWidget *content = column->parentWidget();
    m_rotationText = caption(m_strings(QStringLiteral("rotationAroundPlateAxis")), content);
    m_rotation = new QSlider(Qt::Horizontal, content);
    // Degrees, so that the accessibility interface reads the angle itself; every move lands on
    // a 5° step.
    m_rotation->setRange(-kRotationLimitDeg, kRotationLimitDeg);
    m_rotation->setSingleStep(kRotationStepDeg);
    m_rotation->setPageStep(3 * kRotationStepDeg);
    m_rotation->setFocusPolicy(Qt::StrongFocus);
    m_rotation->setAccessibleName(m_rotationText->text());
    // The stored angle is clamped before rounding: 200° shows at 180. The value is set before the
    // handler is connected, so the form keeps its stored angle even when that angle is off a 5°
    // step.
    const double clamped
        = std::clamp(m_form->rotationDeg(), double(-kRotationLimitDeg), double(kRotationLimitDeg));
    m_rotation->setValue(int(std::lround(clamped)));
    m_rotationValue = new QLabel(content);
    m_rotationValue->setMinimumWidth(48);
    m_rotationValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_rotationText->setBuddy(m_rotation);
    connect(m_rotation, &QSlider::valueChanged, this, [this](int degrees) {
        // Snaps to the nearest step: 12 gives 2.4, rounded to 2, so 10; 13 gives 15; -12 gives
        // -10. The limits are multiples of 5, so the snapped value stays in range.
        const int step = int(std::lround(double(degrees) / kRotationStepDeg)) * kRotationStepDeg;
        if (step != degrees) {
            // The slider is moved to the step, and the handler runs again with the snapped value.
            m_rotation->setValue(step); // comes back here with the step
            return;
        }
        m_form->setRotationDeg(step);
        refresh();
    });
    auto *rotationRow = new QHBoxLayout;
    rotationRow->setSpacing(10);
    rotationRow->addWidget(m_rotation, 1);
    rotationRow->addWidget(m_rotationValue);
    column->addWidget(m_rotationText);
    column->addLayout(rotationRow);
}

void SupportEditorDialog::buildPlateBlock(QVBoxLayout *column)
{
    const Strings &s = m_strings;
    m_plateBlock = new QWidget(column->parentWidget());
    QWidget *block = m_plateBlock;
    auto *plate = new QVBoxLayout(block);
    plate->setContentsMargins(0, 0, 0, 0);
    plate->setSpacing(12);
    plate->addWidget(heading(
        s(QStringLiteral("plate")) + QStringLiteral(" · ") + symbol(m_form->inputs().unit), block));
    plate->addWidget(fieldRow(
        block,
        {textField(SupportEditorForm::PlateLength, s(QStringLiteral("length")), block),
         textField(SupportEditorForm::PlateWidth, s(QStringLiteral("width")), block),
         textField(SupportEditorForm::PlateThickness, s(QStringLiteral("thickness")), block)}));
    plate->addWidget(heading(s(QStringLiteral("anchorsAndSpacing")), block));
    plate->addWidget(fieldRow(
        block,
        {textField(SupportEditorForm::HoleCount, s(QStringLiteral("holes")), block),
         textField(SupportEditorForm::HoleDiameter, s(QStringLiteral("holeDiameter")), block)}));
    // This choice only matters for two holes; refresh() hides it otherwise.
    m_orientation = new ChoiceSegments(block);
    m_orientation->addSegment(Horizontal, s(QStringLiteral("horizontal")));
    m_orientation->addSegment(Vertical, s(QStringLiteral("vertical")));
    m_orientation->setAccessibleName(s(QStringLiteral("anchorsAndSpacing")));
    connect(m_orientation, &ChoiceSegments::chosen, this, [this](int id) {
        m_form->setTwoHolesVertical(id == Vertical);
        refresh();
    });
    plate->addWidget(m_orientation);
    // Both spacing boxes are kept so that refresh() can hide each on its own.
    m_spacingX
        = textField(SupportEditorForm::SpacingX, s(QStringLiteral("horizontalSpacing")), block);
    m_spacingY
        = textField(SupportEditorForm::SpacingY, s(QStringLiteral("verticalSpacing")), block);
    plate->addWidget(fieldRow(block, {m_spacingX, m_spacingY}));
    column->addWidget(m_plateBlock);
}

void SupportEditorDialog::buildSaddleBlock(QVBoxLayout *column)
{
    m_saddleBlock = new QWidget(column->parentWidget());
    QWidget *block = m_saddleBlock;
    auto *saddle = new QVBoxLayout(block);
    saddle->setContentsMargins(0, 0, 0, 0);
    saddle->setSpacing(12);
    saddle->addWidget(heading(
        m_strings(QStringLiteral("pipeSupportUnit")).arg(symbol(m_form->inputs().unit)), block));
    // Made in the row's reading order, which is the order Tab follows: the route order, at the
    // end of the row, comes after the two saddle fields.
    QWidget *saddleRow
        = fieldRow(block, {textField(SupportEditorForm::SaddleHeight,
                                     m_strings(QStringLiteral("saddleHeight")), block),
                           textField(SupportEditorForm::PipeDiameter,
                                     m_strings(QStringLiteral("pipeOuterDiameter")), block)});
    // Added after fieldRow has built the row, with stretch 0, so it keeps its fixed width and
    // comes after the two saddle fields in Tab order. The cast holds because fieldRow always gives
    // an QHBoxLayout.
    QWidget *routeOrder = textField(SupportEditorForm::RouteOrder,
                                    m_strings(QStringLiteral("routeOrderShort")), block);
    routeOrder->setFixedWidth(kRouteOrderWidth);
    static_cast<QHBoxLayout *>(saddleRow->layout())->addWidget(routeOrder, 0);
    saddle->addWidget(saddleRow);
    column->addWidget(m_saddleBlock);
}

void SupportEditorDialog::buildNotes(QVBoxLayout *column)
{
    QWidget *content = column->parentWidget();
    auto *notesLabel = caption(m_strings(QStringLiteral("optionalComment")), content);
    m_notes = new QPlainTextEdit(content);
    m_notes->setPlainText(m_form->text(SupportEditorForm::Notes));
    m_notes->setAccessibleName(m_strings(QStringLiteral("optionalComment")));
    // Tab leaves the notes field instead of inserting a tab character.
    m_notes->setTabChangesFocus(true);
    const int lineHeight = m_notes->fontMetrics().lineSpacing();
    m_notes->setFixedHeight(lineHeight * kNotesLines + 22);
    notesLabel->setBuddy(m_notes);
    // The notes text goes to the form without a refresh(), since it affects no visibility.
    connect(m_notes, &QPlainTextEdit::textChanged, this,
            [this] { m_form->setText(SupportEditorForm::Notes, m_notes->toPlainText()); });
    column->addWidget(notesLabel);
    column->addWidget(m_notes);
}

void SupportEditorDialog::buildMessages(QVBoxLayout *column)
{
    QWidget *content = column->parentWidget();
    m_error = new QLabel(content);
    m_error->setObjectName(QStringLiteral("supportEditorError"));
    prepareRefusalMessage(m_error);
    column->addWidget(m_error);

    auto *hint = caption(m_strings(QStringLiteral("surfaceCoordinateAuto")), content);
    setUiFont(hint, 11);
    hint->setWordWrap(true);
    column->addWidget(hint);
}

void SupportEditorDialog::buildActions(QVBoxLayout *outer)
{
    const DialogActions actions = addDialogActions(this, m_strings(QStringLiteral("save")),
                                                   m_strings(QStringLiteral("cancel")));
    actions.box->setContentsMargins(24, 10, 24, 18);
    m_save = actions.confirm;
    m_cancel = actions.cancel;
    // Cancel is kept from becoming the default button.
    m_cancel->setAutoDefault(false);
    // Save runs submit(), which accepts only when the form yields a support.
    connect(m_save, &QPushButton::clicked, this, &SupportEditorDialog::submit);
    outer->addWidget(actions.box);
}

// Taller than the screen, the form scrolls; otherwise the dialog fits it.
void SupportEditorDialog::fitToScreen(QWidget *content)
{
    // Lays out the content first so that its width and size hint are current.
    content->adjustSize();
    const QScreen *screen
        = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // Example: with 1040 pixels of available height the limit is 960. A content hint of 1100 gives
    // a 960 high dialog and the form scrolls, and a hint of 700 gives 780. Without any screen the
    // limit is 900.
    const int available = screen ? screen->availableGeometry().height() - 80 : 900;
    resize(content->width() + 12, std::min(content->sizeHint().height() + 80, available));
}

void SupportEditorDialog::refreshSurfaces()
{
    const QList<MountSurface> surfaces = m_form->availableSurfaces();
    // The chooser is emptied and refilled on every refresh(); the blocker keeps that rebuild from
    // emitting signals.
    const QSignalBlocker blocker(m_surfaceChooser);
    m_surfaceChooser->clear();
    for (MountSurface surface : surfaces)
        m_surfaceChooser->addItem(m_form->surfaceName(surface), int(surface));
    // When the form's surface is not among those listed, findData gives -1 and nothing is
    // selected.
    m_surfaceChooser->setCurrentIndex(m_surfaceChooser->findData(int(m_form->surface())));
}

void SupportEditorDialog::refresh()
{
    // Every widget state is derived from the form here, so calling it again after any change is
    // harmless.
    const SupportEditorForm &form = *m_form;
    const bool library = form.fromLibrary();
    if (m_source)
        m_source->setSelected(library ? Library : Custom);
    if (m_libraryRow)
        m_libraryRow->setVisible(library);
    if (m_templateChooser) {
        // Blocked so that setting the index from the form does not reach the chooser's listeners.
        const QSignalBlocker blocker(m_templateChooser);
        m_templateChooser->setCurrentIndex(form.selectedTemplate());
    }
    refreshSurfaces();

    m_rotationValue->setText(degreesText(form.rotationDeg()));
    m_rotation->setToolTip(m_rotationValue->text());
    m_rotation->setAccessibleDescription(m_rotationValue->text());

    // In library mode the template supplies the plate figures, so the plate block is hidden.
    m_plateBlock->setVisible(!library);
    const bool pair = form.twoHoles();
    const bool vertical = form.twoHolesVertical();
    m_orientation->setVisible(pair);
    m_orientation->setSelected(vertical ? Vertical : Horizontal);
    // No pair: both spacings shown. Pair laid out horizontally: X only. Pair laid out vertically:
    // Y only.
    m_spacingX->setVisible(!pair || !vertical);
    m_spacingY->setVisible(!pair || vertical);

    const int selected = form.selectedTemplate();
    // The preview needs library mode and a chosen template; selected indexes the inputs' template
    // list.
    const bool showPreview = library && selected >= 0;
    if (showPreview) {
        const SupportTemplate &t = form.inputs().templates.at(selected);
        m_preview->setTemplate(t, form.inputs().unit);
        m_preview->setAccessibleName(t.name);
    }
    m_preview->setVisible(showPreview);

    // The saddle block appears only for the pipe-saddle kind.
    m_saddleBlock->setVisible(form.kind() == SupportKind::pipeSaddle);

    // A refusal's message stays while the user corrects; submit() shows and announces it.
    if (!form.errorText())
        clearRefusal(m_error);
    m_save->setEnabled(form.canSave());
}

void SupportEditorDialog::submit()
{
    // refresh() runs before the faults are read, so the form's new state shows on every path.
    std::optional<SupportPlacement> support = m_form->submit();
    refresh();
    if (!support) {
        QList<QWidget *> faults;
        // Each faulty index maps to the floating-label box around its line edit. The notes slot
        // has no line edit, so a null is appended there. This keeps each position in line with
        // faultReasons, and nulls are skipped when marking.
        for (const int field : m_form->faults()) {
            QLineEdit *edit = m_fields.value(field);
            auto *box = edit ? qobject_cast<FloatingLabelField *>(edit->parentWidget()) : nullptr;
            faults.append(box ? static_cast<QWidget *>(box) : edit);
        }
        // Saving without a model chosen: the chooser is what needs the user.
        if (!m_form->canSave() && m_templateChooser)
            faults.append(m_templateChooser);
        showRefusal(m_error, m_form->errorText().value_or(QString()), faults);
        // Each field tells its own reason; the message under the form lists them all.
        const QStringList &reasons = m_form->faultReasons();
        for (qsizetype i = 0; i < reasons.size() && i < faults.size(); ++i) {
            if (faults.at(i))
                markFault(faults.at(i), reasons.at(i));
        }
        return;
    }
    // Stored before the signal, so a handler that reads builtSupport() sees the new support.
    m_built = std::move(support);
    emit supportSaved(*m_built);
    accept();
}

QFuture<std::optional<SupportPlacement>> openSupportEditor(QWidget *parent,
                                                           SupportEditorInputs inputs)
{
    auto *dialog = new SupportEditorDialog(std::move(inputs), Strings::of(parent), parent);
    // Shared, so that the signal handler and the result mapping, both of which outlive this call,
    // refer to the same slot.
    auto saved = std::make_shared<std::optional<SupportPlacement>>();
    QObject::connect(dialog, &SupportEditorDialog::supportSaved,
                     [saved](const SupportPlacement &support) { *saved = support; });
    return askDialog(
        dialog,
        [saved](int result) {
            // Any result other than Accepted gives nothing, even if a support was saved.
            return result == QDialog::Accepted ? *saved : std::optional<SupportPlacement>();
        },
        std::optional<SupportPlacement>());
}

} // namespace tavolune
