/*
 * Builds the wide layout's drawing column and holds the helpers that feed a TechnicalView from the
 * workspace state. showStateInDrawing() hands the view the room, supports, view state with photo
 * counts, palette, colours and strings in one setInputs() call, then keeps its accessible name and
 * description in step, writing each only when it differs. DesktopDrawingArea stacks the toolbar,
 * the drawing and a wrapping status bar, and turns the view's and the gesture helper's signals
 * into its own selection signals. Its refresh runs at three depths: the drawing alone, the view
 * with toolbar and hint, or everything with the save time.
 */
#include "app/workspace/drawing_area.h"

#include "app/widgets/ui_fonts.h"
#include "app/workspace/drawing_gestures.h"
#include "app/workspace/drawing_toolbar.h"
#include "app/workspace/flow_layout.h"
#include "app/workspace/photo_strip.h"
#include "app/workspace/selection_dialogs.h"
#include "app/workspace/workspace_icons.h"
#include "app/workspace/workspace_state.h"
#include "app/workspace/workspace_style.h"
#include "technical_view/legend.h"
#include "technical_view/plate_numbers.h"
#include "technical_view/technical_view.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavolune {

namespace {

// A frame one pixel high, styled through the divider role, set between the column's parts.
QFrame *line(QWidget *parent)
{
    auto *divider = new QFrame(parent);
    setStyleRole(divider, "divider");
    divider->setFixedHeight(1);
    return divider;
}

// A fixed square of side pixels holding the icon drawn in color, so the bar's items keep their
// size.
QLabel *iconLabel(WorkspaceIcon icon, const QColor &color, int side, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(workspaceIcon(icon, color, side).pixmap(side, side));
    label->setFixedSize(side, side);
    return label;
}

// An icon and its text as one item of a wrapping bar.
QWidget *iconWithText(QLabel *icon, QLabel *text, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Both labels are reparented into the box, since the callers create them with other parents.
    icon->setParent(box);
    text->setParent(box);
    row->addWidget(icon);
    row->addWidget(text);
    return box;
}

} // namespace

// Picks the view's name from the mode, adding the observed wall's name in the side view, then
// joins it with the room name and the support count. Only counts above 1 take the plural: 3 gives
// "3 supports", while 1 and 0 give "support".
QString drawingAccessibleName(const WorkspaceState &state)
{
    const Strings &strings = state.strings();
    QString view;
    switch (state.viewMode()) {
    case TechnicalViewMode::top:
        view = strings(QStringLiteral("topView"));
        break;
    case TechnicalViewMode::side:
        view = strings(QStringLiteral("sideView")) + QStringLiteral(" · ")
               + state.surfaceName(state.observedWall());
        break;
    case TechnicalViewMode::perspective:
        view = strings(QStringLiteral("perspectiveView"));
        break;
    }
    const qsizetype count = state.supports().size();
    return QStringLiteral("%1 — %2, %3 %4")
        .arg(view, state.room().name, QString::number(count),
             count > 1 ? QStringLiteral("supports") : QStringLiteral("support"));
}

namespace {

// Lists each support that has photos as its plate number with its photo count, in support order.
QString drawingPhotosDescription(const WorkspaceState &state)
{
    const QHash<QString, int> &counts = state.photoCounts();
    if (counts.isEmpty())
        return QString();
    // By the numbers the drawing shows, in list order.
    QStringList items;
    const QList<SupportPlacement> &supports = state.supports();
    // The loop stops early once it has as many items as counts holds entries, since each support
    // adds at most one.
    for (qsizetype i = 0; i < supports.size() && items.size() < counts.size(); ++i) {
        // Ids with no entry read as 0 and are left out; for counts {b: 2} and supports a, b, the
        // one item is plateNumberText(1) followed by (2).
        if (const int count = counts.value(supports[i].id); count > 0)
            items.append(QStringLiteral("%1 (%2)").arg(plateNumberText(i)).arg(count));
    }
    if (items.isEmpty())
        return QString();
    return state.strings()(QStringLiteral("drawingPhotos")).arg(items.join(QStringLiteral(", ")));
}

} // namespace

// Joins the last measure and the photo list with a full stop; it is empty when neither is present.
QString drawingAccessibleDescription(const WorkspaceState &state)
{
    QStringList parts;
    // The last measure stays readable after its notice is gone, for as long as it is drawn.
    if (const std::optional<double> distance = state.measuredDistance())
        parts.append(state.measureResultText(*distance));
    if (const QString photos = drawingPhotosDescription(state); !photos.isEmpty())
        parts.append(photos);
    return parts.join(QStringLiteral(". "));
}

void showStateInDrawing(TechnicalView *view, const WorkspaceState &state, const TavolTheme &theme)
{
    // The view state is taken by value, so adding the photo counts changes only what this call
    // passes on.
    TechnicalViewState viewState = state.viewState();
    viewState.photoCounts = state.photoCounts();
    view->setInputs(state.room(), state.supports(), viewState, state.palette(),
                    theme.dark ? TechnicalColors::dark() : TechnicalColors::light(),
                    state.strings());
    const QString name = drawingAccessibleName(state);
    // The name and description are written only on change, so a refresh with nothing new leaves
    // them as they are.
    if (view->accessibleName() != name)
        view->setAccessibleName(name);
    const QString description = drawingAccessibleDescription(state);
    if (view->accessibleDescription() != description)
        view->setAccessibleDescription(description);
}

QWidget *legendRow(const WorkspaceState &state, const TavolTheme &theme, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);
    const Strings &strings = state.strings();
    const SurfacePalette &palette = state.palette();
    // Floor, wall and ceiling in that order, each a swatch of its palette colour with its
    // translated name; the key serves as the string key.
    for (auto [color, key] : {std::pair{palette.floor, "floor"}, std::pair{palette.wall, "wall"},
                              std::pair{palette.ceiling, "ceiling"}}) {
        auto *legend = new Legend(QColor::fromRgba(color), strings(QLatin1String(key)),
                                  theme.onSurface, box);
        // The legend's accessible name is its shown text.
        legend->setAccessibleName(legend->text());
        row->addWidget(legend);
    }
    return box;
}

DesktopDrawingArea::DesktopDrawingArea(WorkspaceState *state, const TavolTheme &theme,
                                       QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_theme(theme)
    , m_toolbar(new DrawingToolbar(state, theme, this))
    , m_view(new TechnicalView(this))
    , m_gestures(new DrawingGestures(m_view, state, true))
    , m_hint(new QLabel(this))
    , m_saveStatus(new QLabel(this))
{
    setObjectName(QStringLiteral("desktopDrawing"));
    setProperty("tavRole", QStringLiteral("drawingColumn"));
    setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_toolbar);
    column->addWidget(line(this));
    m_view->setObjectName(QStringLiteral("technicalView"));
    // The drawing takes all spare height, down to a minimum of 160.
    m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_view->setMinimumHeight(160);
    acceptPhotoDropsOnDrawing(m_view, state);
    column->addWidget(m_view, 1);
    column->addWidget(line(this));

    // The status bar wraps its three items: the mouse hint, the save time after a check mark, and
    // the legend.
    auto *status = new QWidget(this);
    status->setProperty("tavRole", QStringLiteral("drawingBar"));
    status->setAttribute(Qt::WA_StyledBackground);
    status->setMinimumHeight(42);
    auto *flow = new FlowLayout(status, 8);
    flow->setContentsMargins(18, 8, 18, 8);
    m_hint->setObjectName(QStringLiteral("drawingHint"));
    setUiFont(m_hint, 11);
    setStyleRole(m_hint, "muted");
    flow->addWidget(iconWithText(iconLabel(WorkspaceIcon::mouse, workspaceGrey(theme), 15, status),
                                 m_hint, status),
                    0);
    m_saveStatus->setObjectName(QStringLiteral("saveStatus"));
    setUiFont(m_saveStatus, 10);
    setStyleRole(m_saveStatus, "muted");
    flow->addWidget(
        iconWithText(iconLabel(WorkspaceIcon::check, QColor::fromRgba(0xFF63A979), 14, status),
                     m_saveStatus, status),
        18);
    flow->addWidget(legendRow(*state, theme, status), 16);
    column->addWidget(status);

    // tapModifiers() holds the modifiers the gesture filter saw on the last mouse release; Ctrl or
    // Shift there toggles the support instead of selecting it alone.
    connect(m_view, &TechnicalView::supportTapped, this, [this](const SupportPlacement &support) {
        if (m_gestures->tapModifiers() & (Qt::ControlModifier | Qt::ShiftModifier))
            emit supportToggled(support.id);
        else
            emit supportTapped(support.id);
    });
    // A photo added or deleted changes the support's mark at once.
    connect(state, &WorkspaceState::photosChanged, this, &DesktopDrawingArea::refreshDrawing);
    // The band's rectangle is in the view's coordinates; supportIdsInRect() turns it into ids, and
    // adding is true when Ctrl was held at release.
    connect(m_gestures, &DrawingGestures::bandSelected, this, [this](QRectF rect, bool adding) {
        emit supportsBanded(supportIdsInRect(*m_view, rect), adding);
    });
    // A touch tap arrives as a point; a tap on empty ground emits nothing.
    connect(m_gestures, &DrawingGestures::touchTapped, this, [this](QPointF point) {
        if (const SupportPlacement *support = m_view->supportAt(point))
            emit supportTapped(support->id);
    });
    // One full refresh fills the drawing, hint and save time before the first show.
    refresh();
}

void DesktopDrawingArea::refreshDrawing()
{
    showStateInDrawing(m_view, *m_state, m_theme);
}

// The hint follows the mode: the rotate hint in the perspective view, the pan hint in the top and
// side views.
void DesktopDrawingArea::refreshView()
{
    refreshDrawing();
    m_toolbar->refresh();
    const QString hint = m_state->strings()(m_state->viewMode() == TechnicalViewMode::perspective
                                                ? QStringLiteral("drawingHintRotate")
                                                : QStringLiteral("drawingHintPan"));
    if (m_hint->text() != hint)
        m_hint->setText(hint);
}

void DesktopDrawingArea::refresh()
{
    refreshView();
    refreshSaveStatus();
}

void DesktopDrawingArea::refreshSaveStatus()
{
    const QString saved = m_state->saveStatusText();
    if (m_saveStatus->text() != saved)
        m_saveStatus->setText(saved);
}

} // namespace tavolune
