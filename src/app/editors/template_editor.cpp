/*
 * Shows a support-template editor page: a 3D preview beside, or above, a panel of fields, with the
 * data and checks kept in a TemplateEditorState. Every field edit goes through fieldEdited into
 * the state, then showState refreshes the subtitle, the visibility of the saddle and spacing
 * fields, and the preview. arrange() moves the same widgets between a side-by-side layout and a
 * single scrolled column, as resizeEvent decides by width. Saving either marks the refused fields
 * with their reasons or pops the page with the template. Closing asks before discarding edits.
 * open() pushes the page and turns the popped QVariant back into an optional template.
 */
#include "app/editors/template_editor.h"

#include "app/editors/discard_question.h"
#include "app/editors/limit_texts.h"

#include "app/widgets/floating_label_field.h"
#include "app/widgets/form_refusal.h"
#include "app/widgets/page_stack.h"
#include "app/widgets/segmented_selector.h"
#include "app/widgets/ui_fonts.h"
#include "async/async.h"
#include "core/measure_unit.h"
#include "l10n/strings.h"
#include "technical_view/template_3d_preview.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tavolune {
namespace {

using Field = TemplateEditorState::Field;

// Preview height in the stacked layout; also its initial height.
constexpr int kNarrowPreviewHeight = 390;

// The unit symbol drawn as a trailing mark inside a length field.
QIcon suffixIcon(const QString &text, const QColor &colour)
{
    QFont font;
    font.setPixelSize(13);
    const int width = QFontMetrics(font).horizontalAdvance(text) + 4;
    // Drawn at device pixel ratio 2, so the 2×width by 40 pixel map shows as width by 20 logical
    // pixels. Four extra pixels leave a margin around the symbol.
    QPixmap pixmap(width * 2, 40);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRectF(0, 0, width, 20), Qt::AlignCenter, text);
    return QIcon(pixmap);
}

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    setUiFont(label, 13, QFont::DemiBold);
    return label;
}

QFrame *divider(QWidget *parent)
{
    // With no frame, the visible line is its filled background; arrange() sets it one pixel thick
    // in the right direction.
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("divider"));
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    return line;
}

} // namespace

TemplateEditor::TemplateEditor(MeasureUnit unit, std::optional<SupportTemplate> edited,
                               const TavolTheme &theme, QWidget *parent)
    : QWidget(parent)
    , m_state(unit, std::move(edited))
    , m_theme(theme)
{
    // Strings are taken from the parent, since this widget is not yet shown.
    const Strings strings = Strings::of(parent);
    setObjectName(QStringLiteral("templateEditor"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Top bar: close, title with the workshop subtitle, save.
    auto *bar = new QHBoxLayout();
    bar->setContentsMargins(12, 10, 16, 10);
    m_close = new QToolButton(this);
    m_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_close->setAutoRaise(true);
    m_close->setToolTip(strings(QStringLiteral("cancel")));
    m_close->setAccessibleName(strings(QStringLiteral("cancel")));
    // Closing goes through cancel, which asks before dropping edits.
    connect(m_close, &QToolButton::clicked, this, &TemplateEditor::cancel);
    bar->addWidget(m_close);
    auto *titles = new QVBoxLayout();
    titles->setSpacing(0);
    // The title depends on whether an existing template is being edited.
    auto *title = new QLabel(strings(m_state.editing() ? QStringLiteral("editTemplate")
                                                       : QStringLiteral("addCustomSupport")),
                             this);
    setUiFont(title, 18, QFont::DemiBold);
    // Its text follows the chosen kind and is set in showState.
    m_subtitle = new QLabel(this);
    setUiFont(m_subtitle, 11);
    titles->addWidget(title);
    titles->addWidget(m_subtitle);
    bar->addLayout(titles, 1);
    m_save = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton),
                             strings(QStringLiteral("save")), this);
    // The default button, so Return in the page saves.
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, &TemplateEditor::submit);
    bar->addWidget(m_save);
    column->addLayout(bar);
    column->addWidget(divider(this));

    m_preview = new Template3DPreview(m_state.previewTemplate(), kNarrowPreviewHeight, this);
    m_preview->setMutedColor(m_theme.mutedOnSurface());
    m_preview->setContentsMargins(20, 14, 20, 14);
    // Must run before arrange and showState, which use the fields, selectors and tools it creates.
    m_tools = buildTools();
    m_divider = divider(this);
    // Two scroll areas: this one holds the tools alone in the wide layout, the other holds the
    // whole stacked column in the narrow one; arrange shows only one.
    m_toolsScroll = new QScrollArea(this);
    m_toolsScroll->setWidgetResizable(true);
    m_toolsScroll->setFrameShape(QFrame::NoFrame);
    m_toolsScroll->setFocusPolicy(Qt::NoFocus);
    m_toolsScroll->setFixedWidth(kToolsWidth);
    m_stackScroll = new QScrollArea(this);
    m_stackScroll->setWidgetResizable(true);
    m_stackScroll->setFrameShape(QFrame::NoFrame);
    m_stackScroll->setFocusPolicy(Qt::NoFocus);
    // Parented through setWidget on the next lines.
    m_stackColumn = new QWidget();
    m_stackColumn->setLayout(new QVBoxLayout());
    m_stackScroll->setWidget(m_stackColumn);
    m_body = new QHBoxLayout();
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    column->addLayout(m_body, 1);

    // Ctrl+S or the platform's save key saves like the button.
    auto *saveShortcut = new QShortcut(QKeySequence::Save, this);
    connect(saveShortcut, &QShortcut::activated, this, &TemplateEditor::submit);

    // Starts wide; the first resizeEvent switches to narrow if the page is too small.
    arrange(true);
    showState();
    // Filling the fields above went through the same path as typing: what they show now is
    // where the user starts from.
    m_state.markUnchanged();
}

QWidget *TemplateEditor::buildTools()
{
    const Strings strings = Strings::of(parentWidget());
    // Created without a parent; it is re-parented by the scroll area or the stacked column in
    // arrange.
    auto *tools = new QWidget();
    auto *layout = new QVBoxLayout(tools);
    layout->setContentsMargins(20, 18, 20, 24);
    layout->setSpacing(10);
    const QColor suffixColour = m_theme.unitSuffix();
    const QString unitSymbol = symbol(m_state.unit());

    // Each field starts from the state's text and is kept in m_fields for showState, submit and
    // the tab order.
    const auto makeField = [&](Field f, const QString &label) {
        auto *field = new FloatingLabelField(label, tools);
        field->setText(m_state.text(f));
        // Name and hole count have no unit, so they get no suffix.
        if (f != TemplateEditorState::name && f != TemplateEditorState::holeCount) {
            field->lineEdit()->addAction(suffixIcon(unitSymbol, suffixColour),
                                         QLineEdit::TrailingPosition);
        }
        // Every field but the name is numeric, a hint for on-screen keyboards.
        if (f != TemplateEditorState::name)
            field->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // textChanged, not textEdited: a text set through the accessibility interface counts.
        connect(field->lineEdit(), &QLineEdit::textChanged, this,
                [this, f](const QString &text) { fieldEdited(f, text); });
        // Return in any field saves.
        connect(field->lineEdit(), &QLineEdit::returnPressed, this, &TemplateEditor::submit);
        m_fields[f] = field;
        return field;
    };

    layout->addWidget(heading(strings(QStringLiteral("identification")), tools));
    layout->addWidget(
        makeField(TemplateEditorState::name, strings(QStringLiteral("templateName"))));
    m_kind = new SegmentedSelector(tools);
    m_kind->addSegment(int(SupportKind::plate), strings(QStringLiteral("plate")));
    m_kind->addSegment(int(SupportKind::pipeSaddle), strings(QStringLiteral("piping")));
    // The state is changed first; showState then shows or hides the saddle group and relabels the
    // subtitle.
    connect(m_kind, &SegmentedSelector::chosen, this, [this](int id) {
        m_state.setKind(SupportKind(id));
        showState();
    });
    layout->addWidget(m_kind);

    layout->addWidget(heading(strings(QStringLiteral("plateDimensions")), tools));
    layout->addWidget(makeField(TemplateEditorState::length, strings(QStringLiteral("length"))));
    layout->addWidget(makeField(TemplateEditorState::width, strings(QStringLiteral("width"))));
    layout->addWidget(
        makeField(TemplateEditorState::thickness, strings(QStringLiteral("thickness"))));

    // Holds the saddle fields so showState can hide them together for plates.
    m_saddleGroup = new QWidget(tools);
    auto *saddle = new QVBoxLayout(m_saddleGroup);
    saddle->setContentsMargins(0, 0, 0, 0);
    saddle->setSpacing(10);
    saddle->addWidget(heading(strings(QStringLiteral("pipeSaddle")), m_saddleGroup));
    saddle->addWidget(
        makeField(TemplateEditorState::supportHeight, strings(QStringLiteral("supportHeight"))));
    saddle->addWidget(
        makeField(TemplateEditorState::pipeDiameter, strings(QStringLiteral("pipeOuterDiameter"))));
    layout->addWidget(m_saddleGroup);

    layout->addWidget(heading(strings(QStringLiteral("drillingPattern")), tools));
    auto *holes = new QHBoxLayout();
    holes->setSpacing(10);
    holes->addWidget(makeField(TemplateEditorState::holeCount, strings(QStringLiteral("holes"))));
    holes->addWidget(
        makeField(TemplateEditorState::holeDiameter, strings(QStringLiteral("holeDiameter"))));
    layout->addLayout(holes);
    m_orientation = new SegmentedSelector(tools);
    m_orientation->addSegment(0, strings(QStringLiteral("horizontal")));
    m_orientation->addSegment(1, strings(QStringLiteral("vertical")));
    // Segment 1 is vertical, so any other id means horizontal.
    connect(m_orientation, &SegmentedSelector::chosen, this, [this](int id) {
        m_state.setTwoHolesVertical(id == 1);
        showState();
    });
    layout->addWidget(m_orientation);
    layout->addWidget(
        makeField(TemplateEditorState::spacingX, strings(QStringLiteral("horizontalSpacing"))));
    layout->addWidget(
        makeField(TemplateEditorState::spacingY, strings(QStringLiteral("verticalSpacing"))));

    // prepareRefusalMessage sets up the label used by showRefusal and clearRefusal.
    m_error = new QLabel(tools);
    m_error->setObjectName(QStringLiteral("templateEditorError"));
    prepareRefusalMessage(m_error);
    layout->addWidget(m_error);
    layout->addStretch(1);

    // Tab order follows the panel from top to bottom, as it reads.
    QWidget *previous = m_fields[TemplateEditorState::name]->lineEdit();
    // The saddle fields are in the chain even for plates; Qt skips hidden widgets when tabbing.
    for (const Field f :
         {TemplateEditorState::length, TemplateEditorState::width, TemplateEditorState::thickness,
          TemplateEditorState::supportHeight, TemplateEditorState::pipeDiameter,
          TemplateEditorState::holeCount, TemplateEditorState::holeDiameter,
          TemplateEditorState::spacingX, TemplateEditorState::spacingY}) {
        QWidget::setTabOrder(previous, m_fields[f]->lineEdit());
        previous = m_fields[f]->lineEdit();
    }
    return tools;
}

void TemplateEditor::fieldEdited(Field field, const QString &text)
{
    // The state is updated first, so showState reads the new text.
    m_state.setText(field, text);
    showState();
}

void TemplateEditor::showState()
{
    const Strings strings = Strings::of(this);
    // Called after every change; everything shown is rebuilt from m_state.
    const bool saddle = m_state.kind() == SupportKind::pipeSaddle;
    m_subtitle->setText(saddle ? strings(QStringLiteral("pipeSupportWorkshop3d"))
                               : strings(QStringLiteral("plateWorkshop3d")));
    m_kind->setSelected(int(m_state.kind()));
    m_saddleGroup->setVisible(saddle);
    // With exactly two holes, the orientation choice appears and only the spacing the state names
    // stays visible.
    const bool two = m_state.twoHoles();
    m_orientation->setVisible(two);
    m_orientation->setSelected(m_state.twoHolesVertical() ? 1 : 0);
    m_fields[TemplateEditorState::spacingX]->setVisible(
        !two || m_state.shownTwoHoleSpacing() == TemplateEditorState::spacingX);
    m_fields[TemplateEditorState::spacingY]->setVisible(
        !two || m_state.shownTwoHoleSpacing() == TemplateEditorState::spacingY);
    // A refusal's message stays while the user corrects; submit() shows and announces it.
    if (m_state.errorText().isEmpty())
        clearRefusal(m_error);
    // The preview follows every keystroke.
    m_preview->setTemplate(m_state.previewTemplate());
}

void TemplateEditor::arrange(bool wide)
{
    // The first call always runs; later calls with the same width class do nothing.
    if (m_arranged && wide == m_wide)
        return;
    m_arranged = true;
    m_wide = wide;
    // The column's layout is the QVBoxLayout set in the constructor.
    auto *stack = static_cast<QVBoxLayout *>(m_stackColumn->layout());
    // The layout's items are ours once taken out; the widgets they held stay.
    while (m_body->count() > 0)
        delete m_body->takeAt(0);
    // Taken back so the scroll area no longer holds m_tools; a QScrollArea destroys the widget it
    // holds when given another or when deleted.
    if (m_toolsScroll->widget() == m_tools)
        m_toolsScroll->takeWidget();
    // Removing a widget that is not in the layout does nothing, so this works from either
    // arrangement.
    stack->removeWidget(m_preview);
    stack->removeWidget(m_divider);
    stack->removeWidget(m_tools);
    if (wide) {
        // Wide: the divider is a one-pixel vertical line, the preview takes the spare width, and
        // the tools keep their fixed width.
        m_divider->setFixedSize(1, QWIDGETSIZE_MAX);
        m_divider->setMinimumHeight(0);
        m_divider->setMaximumWidth(1);
        // Brought back from the stacked column, which would otherwise still own them.
        m_preview->setParent(this);
        m_divider->setParent(this);
        m_body->addWidget(m_preview, 1);
        m_body->addWidget(m_divider);
        m_toolsScroll->setWidget(m_tools);
        m_body->addWidget(m_toolsScroll);
        m_toolsScroll->show();
        m_stackScroll->hide();
    } else {
        // Narrow: the divider is a one-pixel horizontal line and the preview, divider and tools
        // scroll together.
        m_divider->setMinimumWidth(0);
        m_divider->setMaximumWidth(QWIDGETSIZE_MAX);
        m_divider->setFixedHeight(1);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        stack->addWidget(m_preview);
        stack->addWidget(m_divider);
        stack->addWidget(m_tools);
        m_preview->setBoxHeight(kNarrowPreviewHeight);
        m_body->addWidget(m_stackScroll);
        m_stackScroll->show();
        m_toolsScroll->hide();
    }
    // Re-parenting hides a widget in Qt, so all three are shown again.
    m_preview->show();
    m_divider->show();
    m_tools->show();
}

void TemplateEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // kWideFrom decides the layout each time the size changes.
    arrange(width() >= kWideFrom);
    if (m_wide) {
        // The header row and the hint take the rest of the page's height.
        m_preview->setBoxHeight(std::clamp(height() - 155, 360, 820));
    }
}

void TemplateEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only a new template gets the cursor in its name field; an edit opens with no field focused.
    if (!m_state.editing())
        m_fields[TemplateEditorState::name]->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void TemplateEditor::submit()
{
    // The state is given the general validation message to report.
    const std::optional<SupportTemplate> result
        = m_state.submit(Strings::of(this)(QStringLiteral("templateValidation")));
    if (!result) {
        // Refreshes the page first; with an error text set, showState leaves the refusal in place.
        showState();
        // Every field at fault says what it may hold, in the display unit; the message lists
        // them all under the general one.
        const Strings strings = Strings::of(this);
        QList<QWidget *> faults;
        QStringList reasons;
        QString text = m_state.errorText();
        for (const Field f : m_state.faults()) {
            faults.append(m_fields[f]);
            // A field with a checked range gets its range as reason and adds a line. Any other
            // field, such as the name, reuses the general message without repeating it.
            const std::optional<SupportValue> value = TemplateEditorState::checkedValue(f);
            const QString reason = value ? rangeRefusal(strings, m_fields[f]->label()->text(),
                                                        templateValueRange(*value), m_state.unit(),
                                                        f == TemplateEditorState::holeCount)
                                         : m_state.errorText();
            reasons.append(reason);
            if (value)
                text += QLatin1Char('\n') + reason;
        }
        // The message is shown first, then each field is marked with its own reason.
        showRefusal(m_error, text, faults);
        for (qsizetype i = 0; i < faults.size(); ++i)
            markFault(faults.at(i), reasons.at(i));
        return;
    }
    closeWith(result);
}

void TemplateEditor::cancel()
{
    // With nothing changed, closing needs no question.
    if (!m_state.changed()) {
        closeWith(std::nullopt);
        return;
    }
    // A question already on screen is not asked twice, for instance after pressing Escape twice.
    if (m_asking)
        return;
    m_asking = true;
    // Asked asynchronously; the page closes only on discard. If the question fails, m_asking is
    // reset so a later close can ask again.
    onResultReady(
        askToDiscardChanges(this, Strings::of(this)), this,
        [this](bool discard) {
            m_asking = false;
            if (discard)
                closeWith(std::nullopt);
        },
        [this](const std::exception_ptr &) { m_asking = false; });
}

void TemplateEditor::keyPressEvent(QKeyEvent *event)
{
    // Escape is the close button's key; left to the page stack it would drop the edits unasked.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        cancel();
        return;
    }
    // Any other key keeps the usual handling.
    QWidget::keyPressEvent(event);
}

void TemplateEditor::closeWith(const std::optional<SupportTemplate> &result)
{
    // Without an enclosing PageStack nothing happens and the page stays.
    if (PageStack *pages = PageStack::of(this))
        pages->pop(result ? QVariant::fromValue(*result) : QVariant());
}

QFuture<std::optional<SupportTemplate>> TemplateEditor::open(PageStack &pages, MeasureUnit unit,
                                                             std::optional<SupportTemplate> edited,
                                                             const TavolTheme &theme)
{
    // Parented to the page stack, which pops it with the result closeWith gives.
    auto *editor = new TemplateEditor(unit, std::move(edited), theme, &pages);
    return pages.push(editor).then([](const QVariant &value) -> std::optional<SupportTemplate> {
        // An empty QVariant, as closeWith passes on cancel, cannot convert and gives no template.
        if (!value.canConvert<SupportTemplate>())
            return std::nullopt;
        return value.value<SupportTemplate>();
    });
}

} // namespace tavolune
