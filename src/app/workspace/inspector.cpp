#include "app/workspace/inspector.h"

#include "app/widgets/ui_fonts.h"
#include "app/workspace/rotation_editor.h"
#include "app/workspace/workspace_icons.h"
#include "app/workspace/workspace_state.h"
#include "app/workspace/workspace_style.h"
#include "core/measure_unit.h"
#include "technical_view/small_heading.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavolune {

namespace {

// Keeps the framed field's focus look in step with its line edit.
class FieldFocus final : public QObject
{
public:
    FieldFocus(QWidget *frame, QLineEdit *edit)
        : QObject(frame)
        , m_frame(frame)
    {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            m_frame->setProperty("focused", event->type() == QEvent::FocusIn);
            setStyleRole(m_frame, "field");
        }
        return false;
    }

private:
    QWidget *m_frame;
};

} // namespace

Inspector::Inspector(WorkspaceState *state, const TavolTheme &theme, QWidget *parent)
    : QScrollArea(parent)
    , m_state(state)
    , m_theme(theme)
    , m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("inspector"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const Strings &strings = state->strings();
    const QString unit = symbol(state->unit());

    auto *emptyPage = new QWidget;
    emptyPage->setProperty("tavRole", QStringLiteral("scrollContent"));
    auto *emptyColumn = new QVBoxLayout(emptyPage);
    emptyColumn->setContentsMargins(28, 28, 28, 28);
    m_empty = new QLabel(strings(QStringLiteral("selectSupport")), emptyPage);
    m_empty->setObjectName(QStringLiteral("selectSupportText"));
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignCenter);
    setUiFont(m_empty, 14);
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(workspaceGrey().name()));
    emptyColumn->addStretch();
    emptyColumn->addWidget(m_empty);
    emptyColumn->addStretch(2);
    m_pages->addWidget(emptyPage);

    auto *page = new QWidget;
    page->setProperty("tavRole", QStringLiteral("scrollContent"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(22, 28, 22, 100);
    column->setSpacing(0);
    m_title = new QLabel(page);
    m_title->setObjectName(QStringLiteral("inspectorTitle"));
    m_title->setWordWrap(true);
    setUiFont(m_title, 22, QFont::DemiBold);
    column->addWidget(m_title);
    column->addSpacing(10);
    m_surface = new QLabel(page);
    m_surface->setObjectName(QStringLiteral("inspectorSurface"));
    m_surface->setWordWrap(true);
    column->addWidget(m_surface);
    column->addSpacing(26);
    column->addWidget(new SmallHeading(strings(QStringLiteral("centerPosition")).toUpper(), page));
    column->addSpacing(10);
    auto *fields = new QHBoxLayout;
    fields->setSpacing(6);
    const QString letters[3] = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")};
    for (int axis = 0; axis < 3; ++axis)
        fields->addWidget(coordinateBox(axis, letters[axis], unit), 1);
    column->addLayout(fields);
    column->addSpacing(7);
    auto *hint = new QLabel(strings.pick("Enter a value, then press Enter to move the plate.",
                                         "Saisissez une valeur puis appuyez sur Entrée pour "
                                         "déplacer la platine."),
                            page);
    hint->setWordWrap(true);
    setUiFont(hint, 10);
    setStyleRole(hint, "muted");
    column->addWidget(hint);
    column->addSpacing(16);
    m_rotation = new RotationEditor(state, theme, page);
    column->addWidget(m_rotation);
    column->addSpacing(24);
    column->addWidget(new SmallHeading(strings(QStringLiteral("plate")).toUpper(), page));
    column->addSpacing(8);
    m_dimensions = addValueRow(column, strings(QStringLiteral("dimensions")));
    m_anchors = addValueRow(column, strings(QStringLiteral("anchors")));
    m_spacing = addValueRow(column, strings(QStringLiteral("spacingHV")));
    m_model = addValueRow(column, strings(QStringLiteral("model")));
    m_saddleRows = new QWidget(page);
    auto *saddleColumn = new QVBoxLayout(m_saddleRows);
    saddleColumn->setContentsMargins(0, 0, 0, 0);
    saddleColumn->setSpacing(0);
    // These three labels are French in both languages.
    m_supportHeight = addValueRow(saddleColumn, QStringLiteral("Hauteur du berceau"));
    m_pipeDiameter = addValueRow(saddleColumn, QStringLiteral("Diamètre de tuyauterie"));
    m_routeOrder = addValueRow(saddleColumn, QStringLiteral("Ordre du tracé"));
    column->addWidget(m_saddleRows);

    m_notesBlock = new QWidget(page);
    auto *notesColumn = new QVBoxLayout(m_notesBlock);
    notesColumn->setContentsMargins(0, 20, 0, 0);
    notesColumn->setSpacing(8);
    notesColumn->addWidget(
        new SmallHeading(strings(QStringLiteral("comment")).toUpper(), m_notesBlock));
    m_notes = new QLabel(m_notesBlock);
    m_notes->setObjectName(QStringLiteral("inspectorNotes"));
    m_notes->setWordWrap(true);
    m_notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setStyleRole(m_notes, "notesBox");
    notesColumn->addWidget(m_notes);
    column->addWidget(m_notesBlock);
    column->addSpacing(24);

    m_edit = new QPushButton(workspaceIcon(WorkspaceIcon::edit, theme.onPrimary, 18),
                             strings(QStringLiteral("edit")), page);
    m_edit->setObjectName(QStringLiteral("editSupportButton"));
    setStyleRole(m_edit, "filled");
    m_edit->setCursor(Qt::PointingHandCursor);
    column->addWidget(m_edit);
    column->addSpacing(8);
    auto *buttons = new QHBoxLayout;
    m_duplicate = new QPushButton(strings(QStringLiteral("duplicate")), page);
    m_duplicate->setObjectName(QStringLiteral("duplicateButton"));
    setStyleRole(m_duplicate, "text");
    m_delete = new QPushButton(strings(QStringLiteral("delete")), page);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    setStyleRole(m_delete, "dangerText");
    for (QPushButton *button : {m_duplicate, m_delete})
        button->setCursor(Qt::PointingHandCursor);
    buttons->addWidget(m_duplicate);
    buttons->addStretch();
    buttons->addWidget(m_delete);
    column->addLayout(buttons);
    column->addStretch();
    m_pages->addWidget(page);

    setWidget(m_pages);
    connect(m_edit, &QPushButton::clicked, this, &Inspector::editRequested);
    connect(m_duplicate, &QPushButton::clicked, this, &Inspector::duplicateRequested);
    connect(m_delete, &QPushButton::clicked, this, &Inspector::deleteRequested);
    refresh();
}

QWidget *Inspector::coordinateBox(int axis, const QString &letter, const QString &unit)
{
    auto *frame = new QFrame;
    setStyleRole(frame, "field");
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(3);
    auto *name = new QLabel(letter, frame);
    setUiFont(name, 12, QFont::DemiBold);
    auto *edit = new QLineEdit(frame);
    edit->setObjectName(QStringLiteral("coordinate") + letter);
    edit->setAccessibleName(letter + QStringLiteral(" (") + unit + QStringLiteral(")"));
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    edit->setMinimumWidth(24);
    setUiFont(edit, 13);
    auto *suffix = new QLabel(unit, frame);
    setUiFont(suffix, 10);
    row->addWidget(name);
    row->addWidget(edit, 1);
    row->addWidget(suffix);
    new FieldFocus(frame, edit);
    m_coordinates[axis] = edit;
    connect(edit, &QLineEdit::returnPressed, this, [this, axis] { moveBy(axis); });
    return frame;
}

QLabel *Inspector::addValueRow(QVBoxLayout *column, const QString &label)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 10, 0, 10);
    auto *name = new QLabel(label);
    name->setStyleSheet(QStringLiteral("color: %1;").arg(workspaceGrey().name()));
    auto *value = new QLabel;
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setWordWrap(true);
    row->addWidget(name);
    row->addWidget(value, 1);
    column->addLayout(row);
    return value;
}

bool Inspector::showsSupport() const
{
    return m_pages->currentIndex() == 1;
}

void Inspector::moveBy(int axis)
{
    const std::optional<SupportPlacement> support = m_state->selected();
    if (!support)
        return;
    m_state->moveSupportCoordinate(*support, WorkspaceState::CoordinateAxis(axis),
                                   m_coordinates[axis]->text());
}

void Inspector::refresh()
{
    const std::optional<SupportPlacement> selected = m_state->selected();
    if (!selected) {
        m_pages->setCurrentIndex(0);
        m_shownId.clear();
        return;
    }
    const SupportPlacement &s = *selected;
    const WorkspaceState &state = *m_state;
    m_pages->setCurrentIndex(1);
    m_title->setText(s.label);
    m_surface->setText(state.surfaceName(s.surface));
    m_surface->setStyleSheet(QStringLiteral("color: %1;")
                                 .arg(QColor::fromRgba(state.surfaceColorFor(s.surface)).name()));

    const QPointF survey = state.room().toSurvey(s.xMm, s.yMm);
    const double values[3] = {survey.x(), survey.y(), s.zMm};
    const bool otherSupport = s.id != m_shownId;
    for (int axis = 0; axis < 3; ++axis) {
        if (otherSupport || values[axis] != m_shownCoordinates[axis]) {
            m_coordinates[axis]->setText(formatForEditing(state.unit(), values[axis]));
            m_shownCoordinates[axis] = values[axis];
        }
    }
    m_shownId = s.id;
    m_rotation->showSupport(s.id, s.rotationDeg);

    const QString unit = symbol(state.unit());
    const Strings &strings = state.strings();
    m_dimensions->setText(state.measureValue(s.plateLengthMm) + QStringLiteral(" × ")
                          + state.measureValue(s.plateWidthMm) + QStringLiteral(" × ")
                          + state.measureValue(s.plateThicknessMm) + QStringLiteral(" ") + unit);
    m_anchors->setText(QString::number(s.holeCount) + QStringLiteral(" ")
                       + strings(QStringLiteral("holesLower")) + QStringLiteral(" · Ø ")
                       + state.measure(s.holeDiameterMm));
    m_spacing->setText(state.measureValue(s.spacingXmm) + QStringLiteral(" / ")
                       + state.measureValue(s.spacingYmm) + QStringLiteral(" ") + unit);
    m_model->setText(s.model);
    m_saddleRows->setVisible(s.isPipeSaddle());
    if (s.isPipeSaddle()) {
        m_supportHeight->setText(state.measure(s.supportHeightMm));
        m_pipeDiameter->setText(state.measure(s.pipeDiameterMm));
        m_routeOrder->setText(QString::number(s.routeOrder));
    }
    m_notesBlock->setVisible(!s.notes.isEmpty());
    m_notes->setText(s.notes);
}

} // namespace tavolune
