/*
 * Shows the selection held in WorkspaceState as one of three pages in a stacked widget: a prompt
 * when nothing is selected, the details of a single support, or the values that several selected
 * supports share. refresh chooses the page from the state; the single and several pages are only
 * built the first time they are needed, and their buttons are then connected to the editRequested,
 * duplicateRequested and deleteRequested signals. On the single page, the three coordinate fields
 * write back through moveSupportCoordinate. This happens on Enter, on leaving the field, or at
 * once when the text changes while the field has no focus. m_changed, m_showingStored and
 * m_shownCoordinates keep track of whether each field's text still matches the stored position.
 */
#include "app/workspace/inspector.h"
#include "app/editors/readable_length.h"
#include "app/widgets/floating_label_field.h"

#include "app/widgets/ui_fonts.h"
#include "app/workspace/flow_layout.h"
#include "app/workspace/photo_strip.h"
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
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavolune {

namespace {

// A coordinate's box: the axis letter, the editor and the unit in one frame. The whole frame is
// the field: the frame takes the click focus and hands it to the editor, the two labels let clicks
// through, so a click anywhere in the box puts the caret in the editor. The focus look follows the
// editor's focus.
class CoordinateBox final : public QFrame
{
public:
    explicit CoordinateBox(QLineEdit *edit)
        : m_edit(edit)
    {
        // The frame carries the "field" look itself, since the editor is only part of the box.
        setStyleRole(this, "field");
        setCursor(Qt::IBeamCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFocusProxy(edit);
        // The frame watches the editor's focus events to switch its own "focused" look.
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_edit
            && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
            // The role is set again after the property changes, so the look is worked out anew for
            // the focus state.
            setProperty("focused", event->type() == QEvent::FocusIn);
            setStyleRole(this, "field");
        }
        return QFrame::eventFilter(watched, event);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // A press that takeFieldPress takes is not handed on to QFrame.
        if (!takeFieldPress(this, m_edit, event))
            QFrame::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (!takeFieldRelease(event))
            QFrame::mouseReleaseEvent(event);
    }

private:
    QLineEdit *m_edit;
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
    // The fields inside take the keys and the area scrolls to them; the area itself is no stop
    // of Tab (empty, it would be a stop with nothing to say).
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(m_state->strings()(QStringLiteral("supportDetails")));
    // The empty page is added first, so it is index 0; refresh relies on this when it shows it
    // with setCurrentIndex(0).
    m_pages->addWidget(buildEmptyPage());
    setWidget(m_pages);
    // Shows the state's current selection from the start.
    refresh();
}

// Const so that const readers such as severalValue can reach the page's widgets, which forces the
// lazy build through a const_cast. The connections are made only when the page is built, so each
// button is connected once. It returns the inspector itself so that the caller can read the member
// it needs.
Inspector *Inspector::supportPage() const
{
    auto *self = const_cast<Inspector *>(this);
    if (!m_supportPage) {
        self->m_supportPage = self->buildSupportPage();
        self->m_pages->addWidget(m_supportPage);
        // m_edit, m_duplicate and m_delete exist only after buildSupportPage has run just above.
        connect(m_edit, &QPushButton::clicked, self, &Inspector::editRequested);
        connect(m_duplicate, &QPushButton::clicked, self, &Inspector::duplicateRequested);
        connect(m_delete, &QPushButton::clicked, self, &Inspector::deleteRequested);
    }
    return self;
}

// Works like supportPage, for the page that several selected supports share.
Inspector *Inspector::severalPage() const
{
    auto *self = const_cast<Inspector *>(this);
    if (!m_severalPage) {
        self->m_severalPage = self->buildSeveralPage();
        self->m_pages->addWidget(m_severalPage);
        connect(m_severalDuplicate, &QPushButton::clicked, self, &Inspector::duplicateRequested);
        connect(m_severalDelete, &QPushButton::clicked, self, &Inspector::deleteRequested);
    }
    return self;
}

QWidget *Inspector::buildEmptyPage()
{
    auto *page = new QWidget;
    page->setProperty("tavRole", QStringLiteral("scrollContent"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(28, 28, 28, 28);
    m_empty = new QLabel(m_state->strings()(QStringLiteral("selectSupport")), page);
    m_empty->setObjectName(QStringLiteral("selectSupportText"));
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignCenter);
    setUiFont(m_empty, 14);
    setStyleRole(m_empty, "muted");
    column->addStretch();
    column->addWidget(m_empty);
    column->addStretch(2);
    return page;
}

QWidget *Inspector::buildSupportPage()
{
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
    addCoordinateFields(page, column);
    column->addSpacing(16);
    m_rotation = new RotationEditor(m_state, m_theme, page);
    column->addWidget(m_rotation);
    column->addSpacing(24);
    addPlateRows(page, column);
    addNotes(page, column);
    column->addWidget(new PhotoStrip(m_state, m_theme, page));
    column->addSpacing(24);
    addButtons(page, column);
    column->addStretch();
    return page;
}

QWidget *Inspector::buildSeveralPage()
{
    const Strings &strings = m_state->strings();
    auto *page = new QWidget;
    page->setProperty("tavRole", QStringLiteral("scrollContent"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(22, 28, 22, 100);
    column->setSpacing(0);
    m_severalTitle = new QLabel(page);
    m_severalTitle->setObjectName(QStringLiteral("inspectorSeveralTitle"));
    m_severalTitle->setWordWrap(true);
    setUiFont(m_severalTitle, 22, QFont::DemiBold);
    column->addWidget(m_severalTitle);
    column->addSpacing(10);
    auto *hint = new QLabel(strings(QStringLiteral("severalSelectedHint")), page);
    hint->setWordWrap(true);
    setUiFont(hint, 11);
    setStyleRole(hint, "muted");
    column->addWidget(hint);
    column->addSpacing(20);
    // The order of these keys must match the order of the texts in showSeveral, because the rows
    // are filled by index.
    for (const char *key : {"surface", "model", "dimensions", "anchors", "spacingHV"}) {
        QLabel *value = addValueRow(column, strings(QLatin1String(key)));
        m_severalValues.append({QLatin1String(key), value});
    }
    column->addSpacing(24);
    auto *buttons = new QHBoxLayout;
    m_severalDuplicate = new QPushButton(strings(QStringLiteral("duplicate")), page);
    m_severalDuplicate->setObjectName(QStringLiteral("duplicateSeveralButton"));
    setStyleRole(m_severalDuplicate, "text");
    m_severalDelete = new QPushButton(strings(QStringLiteral("delete")), page);
    m_severalDelete->setObjectName(QStringLiteral("deleteSeveralButton"));
    setStyleRole(m_severalDelete, "dangerText");
    for (QPushButton *button : {m_severalDuplicate, m_severalDelete})
        button->setCursor(Qt::PointingHandCursor);
    buttons->addWidget(m_severalDuplicate);
    buttons->addStretch();
    buttons->addWidget(m_severalDelete);
    column->addLayout(buttons);
    column->addStretch();
    return page;
}

QLabel *Inspector::severalValue(const QString &key) const
{
    // Going through severalPage() builds the page if needed. A key that is not one of the five
    // rows gives nullptr.
    for (const auto &[name, value] : severalPage()->m_severalValues) {
        if (name == key)
            return value;
    }
    return nullptr;
}

bool Inspector::showsSeveral() const
{
    return m_severalPage && m_pages->currentWidget() == m_severalPage;
}

// Expects at least one support, since it reads first(); refresh calls it only with two or more.
void Inspector::showSeveral(const QList<SupportPlacement> &supports)
{
    const WorkspaceState &state = *m_state;
    const Strings &strings = state.strings();
    const QString unit = symbol(state.unit());
    m_severalTitle->setText(strings(QStringLiteral("severalSelected")).arg(supports.size()));
    // One text per row and support; a row the supports do not agree on reads "—".
    const auto texts = [&](const SupportPlacement &s) {
        return QStringList{
            state.surfaceName(s.surface),
            s.model,
            state.measureValue(s.plateLengthMm) + QStringLiteral(" × ")
                + state.measureValue(s.plateWidthMm) + QStringLiteral(" × ")
                + state.measureValue(s.plateThicknessMm) + QStringLiteral(" ") + unit,
            QString::number(s.holeCount) + QStringLiteral(" ")
                + strings(QStringLiteral("holesLower")) + QStringLiteral(" · Ø ")
                + state.measure(s.holeDiameterMm),
            state.measureValue(s.spacingXmm) + QStringLiteral(" / ")
                + state.measureValue(s.spacingYmm) + QStringLiteral(" ") + unit,
        };
    };
    // Starts from the first support's texts and replaces each row that any other support shows
    // differently. For example, two supports with the same model on different surfaces keep the
    // model row and read "—" on the surface row.
    QStringList shared = texts(supports.first());
    for (qsizetype i = 1; i < supports.size(); ++i) {
        const QStringList other = texts(supports[i]);
        for (qsizetype row = 0; row < shared.size(); ++row) {
            if (shared[row] != other[row])
                shared[row] = QStringLiteral("—");
        }
    }
    for (qsizetype row = 0; row < m_severalValues.size(); ++row) {
        QLabel *value = m_severalValues[row].second;
        // shared has one text per row, in the same order as m_severalValues.
        value->setText(shared[row]);
        // "—" alone says nothing to a screen reader.
        value->setAccessibleName(shared[row] == QStringLiteral("—")
                                     ? strings(QStringLiteral("mixedValues"))
                                     : QString());
    }
}

void Inspector::addCoordinateFields(QWidget *page, QVBoxLayout *column)
{
    const Strings &strings = m_state->strings();
    const QString unit = symbol(m_state->unit());
    column->addWidget(new SmallHeading(strings(QStringLiteral("centerPosition")).toUpper(), page));
    column->addSpacing(10);
    // The boxes wrap onto a second line rather than cut digits off: a field too narrow for its
    // value scrolls it, and the technician reads "57.3" for 6657.3.
    auto *fields = new FlowLayout(nullptr, 6);
    const QString letters[3] = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")};
    for (int axis = 0; axis < 3; ++axis)
        fields->addWidget(coordinateBox(axis, letters[axis], unit));
    column->addLayout(fields);
    // Fixes the editor widths from the room's size before the first layout pass; the fields are
    // still empty at this point.
    fitCoordinateFields();
    column->addSpacing(7);
    auto *hint = new QLabel(strings(QStringLiteral("inspectorMoveHint")), page);
    hint->setWordWrap(true);
    setUiFont(hint, 10);
    setStyleRole(hint, "muted");
    column->addWidget(hint);
}

void Inspector::addPlateRows(QWidget *page, QVBoxLayout *column)
{
    const Strings &strings = m_state->strings();
    column->addWidget(new SmallHeading(strings(QStringLiteral("plate")).toUpper(), page));
    column->addSpacing(8);
    m_dimensions = addValueRow(column, strings(QStringLiteral("dimensions")));
    m_anchors = addValueRow(column, strings(QStringLiteral("anchors")));
    m_spacing = addValueRow(column, strings(QStringLiteral("spacingHV")));
    m_model = addValueRow(column, strings(QStringLiteral("model")));
    // The three saddle rows share one widget so that refresh can show or hide them together.
    m_saddleRows = new QWidget(page);
    auto *saddleColumn = new QVBoxLayout(m_saddleRows);
    saddleColumn->setContentsMargins(0, 0, 0, 0);
    saddleColumn->setSpacing(0);
    m_supportHeight = addValueRow(saddleColumn, strings(QStringLiteral("saddleHeight")));
    m_pipeDiameter = addValueRow(saddleColumn, strings(QStringLiteral("pipeDiameter")));
    m_routeOrder = addValueRow(saddleColumn, strings(QStringLiteral("routeOrder")));
    column->addWidget(m_saddleRows);
}

void Inspector::addNotes(QWidget *page, QVBoxLayout *column)
{
    // The heading and the notes sit in one block so that refresh can hide both when a support has
    // no notes.
    m_notesBlock = new QWidget(page);
    auto *notesColumn = new QVBoxLayout(m_notesBlock);
    notesColumn->setContentsMargins(0, 20, 0, 0);
    notesColumn->setSpacing(8);
    notesColumn->addWidget(
        new SmallHeading(m_state->strings()(QStringLiteral("comment")).toUpper(), m_notesBlock));
    m_notes = new QLabel(m_notesBlock);
    m_notes->setObjectName(QStringLiteral("inspectorNotes"));
    m_notes->setWordWrap(true);
    m_notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setStyleRole(m_notes, "notesBox");
    notesColumn->addWidget(m_notes);
    column->addWidget(m_notesBlock);
}

void Inspector::addButtons(QWidget *page, QVBoxLayout *column)
{
    const Strings &strings = m_state->strings();
    m_edit = new QPushButton(workspaceIcon(WorkspaceIcon::edit, m_theme.onPrimary, 18),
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
}

QWidget *Inspector::coordinateBox(int axis, const QString &letter, const QString &unit)
{
    // The editor is created first because the frame needs it for its focus proxy and event filter;
    // it joins the frame as a child further down.
    auto *edit = new QLineEdit;
    auto *frame = new CoordinateBox(edit);
    frame->setObjectName(QStringLiteral("coordinateBox") + letter);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(3);
    auto *name = new QLabel(letter, frame);
    // Both labels let clicks through to the frame, which hands the focus to the editor.
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    setUiFont(name, 12, QFont::DemiBold);
    edit->setParent(frame);
    edit->setObjectName(QStringLiteral("coordinate") + letter);
    edit->setAccessibleName(letter + QStringLiteral(" (") + unit + QStringLiteral(")"));
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    setUiFont(edit, 13);
    auto *suffix = new QLabel(unit, frame);
    suffix->setAttribute(Qt::WA_TransparentForMouseEvents);
    setUiFont(suffix, 10);
    row->addWidget(name);
    row->addWidget(edit, 1);
    row->addWidget(suffix);
    // Index 0, 1 and 2 are X, Y and Z; apply, storedValue and eventFilter use the same indices.
    m_coordinates[axis] = edit;
    // The field's text is what applies, however it got there: typed, pasted, or set through the
    // accessibility interface (which changes the text without an edit signal). A text set into a
    // field the user is not in (voice control, a screen reader's edit) will see no Enter and no
    // leaving: it applies at once.
    connect(edit, &QLineEdit::textChanged, this, [this, axis, edit] {
        // Text written by showStored is the stored value and is not a user change.
        if (m_showingStored)
            return;
        m_changed[axis] = true;
        if (!edit->hasFocus() && m_state->isOpen())
            apply(axis, true);
    });
    // On Enter, a refused value stays in the field so it can be corrected.
    connect(edit, &QLineEdit::returnPressed, this, [this, axis] { apply(axis, false); });
    // The inspector watches the editor for focus-out, where a pending change is applied.
    edit->installEventFilter(this);
    return frame;
}

bool Inspector::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // A popup (the editor's own context menu) does not leave the field.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        for (int axis = 0; axis < 3; ++axis) {
            // Only a field with a pending change, while the state is open, is applied; leaving a
            // field that was not changed writes nothing.
            if (watched == m_coordinates[axis] && reason != Qt::PopupFocusReason && m_changed[axis]
                && m_state->isOpen())
                apply(axis, true);
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

// The labels have no parent yet; they get one when the row is added into a column that belongs to
// a page.
QLabel *Inspector::addValueRow(QVBoxLayout *column, const QString &label)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 10, 0, 10);
    auto *name = new QLabel(label);
    setStyleRole(name, "muted");
    auto *value = new QLabel;
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setWordWrap(true);
    row->addWidget(name);
    // The value takes the spare width and sits at the right edge, wrapping when it is long.
    row->addWidget(value, 1);
    column->addLayout(row);
    return value;
}

bool Inspector::showsSupport() const
{
    return m_supportPage && m_pages->currentWidget() == m_supportPage;
}

void Inspector::apply(int axis, bool leaving)
{
    const std::optional<SupportPlacement> support = m_state->selected();
    if (!support)
        return;
    // The pending mark is cleared before any early return, so the same text is not applied a
    // second time on focus-out.
    m_changed[axis] = false;
    // The text as shown, or typed back to it: no change and no undo step, on Enter as on
    // leaving. Applying it would move a measured 3373.5 onto the snap grid unasked.
    if (m_coordinates[axis]->text() == storedText(*support, axis))
        return;
    const bool stored = m_state->moveSupportCoordinate(
        *support, WorkspaceState::CoordinateAxis(axis), m_coordinates[axis]->text());
    if (stored) {
        // The write ends with a reload; the field then shows what was stored, even when it is
        // the value it had (a typed 5503 stored as 5500 by the snap step).
        m_shownCoordinates[axis] = std::numeric_limits<double>::quiet_NaN();
    } else if (leaving) {
        // A refused value on leaving puts the stored text back.
        showStored(axis);
    } else {
        // Refused on Enter: the user is still in the field to correct the text.
        m_changed[axis] = true;
    }
}

double Inspector::storedValue(const SupportPlacement &support, int axis) const
{
    // Z is shown as stored. X and Y go through the room's toSurvey, so these fields show survey
    // coordinates rather than the raw xMm and yMm.
    if (axis == 2)
        return support.zMm;
    const QPointF survey = m_state->room().toSurvey(support.xMm, support.yMm);
    return axis == 0 ? survey.x() : survey.y();
}

QString Inspector::storedText(const SupportPlacement &support, int axis) const
{
    // At most four decimals: the snap step rounds what is typed back anyway, and a field left as
    // shown is not applied.
    return readableLength(m_state->unit(), storedValue(support, axis));
}

void Inspector::fitCoordinateFields()
{
    const Room &room = m_state->room();
    // The 0.0 keeps the sample at no less than zero when the room has no size.
    const double largest = std::max({room.lengthMm, room.widthMm, room.heightMm, 0.0});
    // The widest value a field can hold in this room and unit, every digit drawn as the widest
    // one, with the decimals a typed position usually has in that unit; and never narrower than
    // the values shown now (a finer snap step or an imported position may carry more).
    const MeasureUnit unit = m_state->unit();
    const int decimals = unit == MeasureUnit::mm   ? 0
                         : unit == MeasureUnit::cm ? 1
                         : unit == MeasureUnit::m  ? 3
                                                   : 2;
    // For example, a room whose largest side is 6657.3 mm, shown in cm at 10 mm a unit, gives
    // "665", then "665.8" with one decimal, and "888.8" once every digit is an 8.
    QString sample = QString::number(std::floor(largest / millimetersPerUnit(unit)), 'f', 0);
    if (decimals > 0)
        sample += QStringLiteral(".") + QString(decimals, QLatin1Char('8'));
    for (QChar &c : sample) {
        if (c.isDigit())
            c = QLatin1Char('8');
    }
    int widest = m_coordinates[0]->fontMetrics().horizontalAdvance(sample);
    // A text already in a field widens all three fields, so the three boxes stay the same width.
    for (QLineEdit *edit : m_coordinates)
        widest = std::max(widest, edit->fontMetrics().horizontalAdvance(edit->text()));
    for (QLineEdit *edit : m_coordinates) {
        // The same sum as the field's own size hint: the text, the 2 px kept free either side of
        // it, the text margins, then the style's frame and padding around them.
        const QMargins margins = edit->textMargins();
        const QSize contents(widest + 2 * 2 + margins.left() + margins.right(),
                             edit->fontMetrics().height());
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
        edit->setFixedWidth(
            edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, edit).width());
    }
    // The editors sit inside their CoordinateBox frames. The first frame's size hint is marked as
    // changed so the layout of the boxes is recomputed.
    if (m_coordinates[0]->parentWidget())
        m_coordinates[0]->parentWidget()->updateGeometry();
}

void Inspector::showStored(int axis)
{
    const std::optional<SupportPlacement> s = m_state->selected();
    if (!s)
        return;
    // Guards the textChanged handler so this write is not taken as a user edit.
    m_showingStored = true;
    m_coordinates[axis]->setText(storedText(*s, axis));
    m_showingStored = false;
    // Records what the field shows so refresh can leave it alone while that value does not change,
    // keeping text the user is still typing.
    m_shownCoordinates[axis] = storedValue(*s, axis);
    m_changed[axis] = false;
}

void Inspector::refresh()
{
    // When more than one id is selected but fewer than two supports are returned, control falls
    // through to the single-or-empty case below.
    if (m_state->selectedIds().size() > 1) {
        const QList<SupportPlacement> several = m_state->selectedSupports();
        if (several.size() > 1) {
            m_pages->setCurrentWidget(severalPage()->m_severalPage);
            // Clearing the shown id makes a later return to the single page rewrite all three
            // fields.
            m_shownId.clear();
            for (bool &changed : m_changed)
                changed = false;
            showSeveral(several);
            return;
        }
    }
    const std::optional<SupportPlacement> selected = m_state->selected();
    if (!selected) {
        m_pages->setCurrentIndex(0); // the empty page
        m_shownId.clear();
        for (bool &changed : m_changed)
            changed = false;
        return;
    }
    const SupportPlacement &s = *selected;
    const WorkspaceState &state = *m_state;
    m_pages->setCurrentWidget(supportPage()->m_supportPage);
    m_title->setText(s.label);
    m_surface->setText(state.surfaceName(s.surface));
    // The surface colour is adjusted by readableOn against the page background so the name stays
    // legible.
    m_surface->setStyleSheet(QStringLiteral("color: %1;")
                                 .arg(readableOn(QColor::fromRgba(state.surfaceColorFor(s.surface)),
                                                 m_theme.pageBackground)
                                          .name()));

    const bool otherSupport = s.id != m_shownId;
    for (int axis = 0; axis < 3; ++axis) {
        // A field is rewritten only for a newly shown support, or when its stored value differs
        // from what the field last showed, which a NaN from apply always does.
        if (otherSupport || storedValue(s, axis) != m_shownCoordinates[axis])
            showStored(axis);
    }
    // Runs after the texts are set, so the width also covers the values now shown.
    fitCoordinateFields();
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
    // The saddle texts are only updated when the rows are visible; hidden rows keep their old
    // text.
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
