/*
 * Builds the drawing's toolbar as a flow of controls. Each control writes one setting into
 * WorkspaceState when used: the view, the observed wall, the snap step, route display, route angle
 * and view reset. The controls do not update themselves. refresh reads every value back from the
 * state and sets texts, checks, visibility and enabled flags, writing only where they differ.
 * resizeEvent switches the view segments between named and icon-only forms to fit the width. The
 * build functions must run before refresh, which dereferences the chips they create.
 */
#include "app/workspace/drawing_toolbar.h"

#include "app/widgets/segmented_selector.h"
#include "app/widgets/ui_fonts.h"
#include "app/workspace/drawing_tool_buttons.h"
#include "app/workspace/flow_layout.h"
#include "app/workspace/workspace_icons.h"
#include "app/workspace/workspace_state.h"
#include "app/workspace/workspace_style.h"
#include "technical_view/axis_key.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>

namespace tavolune {

namespace {

// The same text is used for menu entries and for the chip, so refresh can compare the chip's text
// directly.
QString snapText(const Strings &strings, double step)
{
    return strings(QStringLiteral("snapPrecision")).arg(WorkspaceState::n(step));
}

// A chip shows text beside its icon; the text itself is set later by refresh.
QToolButton *chip(QWidget *parent, const QIcon &icon, const QString &tooltip)
{
    auto *button = new QToolButton(parent);
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setToolTip(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    setStyleRole(button, "chip");
    return button;
}

} // namespace

// Paints the route toggle's icon: the route symbol with a pill counting the pipe saddles, in the
// accent colour while the route is shown.
QIcon pipeRouteIcon(int saddleCount, bool shown, bool darkTheme, const QColor &plainColor)
{
    // Each room's count is painted once for the process; the bound keeps a long session of
    // large routes from growing it without end.
    using Key = std::pair<qint64, QRgb>;
    static auto &cache = *new QHash<Key, QIcon>;
    // Packs the count and two flags into one number: count × 4 + shown × 2 + dark. For example, 3
    // saddles, shown, dark theme gives 12 + 2 + 1 = 15. The low two bits keep the flags apart, and
    // qint64 keeps large counts from overflowing.
    const Key key(qint64(saddleCount) * 4 + (shown ? 2 : 0) + (darkTheme ? 1 : 0),
                  plainColor.rgba());
    if (const auto found = cache.constFind(key); found != cache.cend())
        return *found;
    // Drops every entry once there are 256; later lookups simply repaint.
    if (cache.size() >= 256)
        cache.clear();
    // The accent colour depends only on the theme and is used only while the route is shown.
    const QColor accent = QColor::fromRgba(darkTheme ? 0xFF35C5D4 : 0xFF007C89);
    const QColor color = shown ? accent : plainColor;
    QIcon icon;
    // 28 and 56 pixel copies for ratios 1 and 2.
    for (int scale : {1, 2}) {
        const int side = 28 * scale;
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The route symbol is drawn 4 pixels lower and at 22 of 28, leaving the top right for the
        // badge; resetTransform returns to pixmap coordinates for it.
        painter.translate(0, 4 * scale);
        paintWorkspaceIcon(painter, WorkspaceIcon::route, color, 22 * scale);
        painter.resetTransform();
        // The badge: the number of pipe saddles in a small pill at the top right.
        const QString text = QString::number(saddleCount);
        QFont font = uiFont(9 * scale, QFont::Bold);
        painter.setFont(font);
        const qreal textWidth = QFontMetricsF(font).horizontalAdvance(text);
        const qreal h = 12 * scale;
        // The pill is never narrower than it is tall. At 1x, h is 12: a text 5 wide gives max(12,
        // 11) = 12, a round badge, and a text 14 wide gives a 20-wide pill.
        const qreal w = qMax(h, textWidth + 6 * scale);
        // Anchored to the top right corner.
        const QRectF badge(side - w, 0, w, h);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(badge, h / 2, h / 2);
        // The number is drawn in a colour that contrasts with the pill for each theme.
        painter.setPen(darkTheme ? QColor(0x0E, 0x11, 0x14) : QColor(Qt::white));
        painter.drawText(badge, Qt::AlignCenter, text);
        painter.end();
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    cache.insert(key, icon);
    return icon;
}

// The wall, snap and angle chips start null and are created by their build functions.
DrawingToolbar::DrawingToolbar(WorkspaceState *state, const TavolTheme &theme, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_theme(theme)
    , m_views(new SegmentedSelector(this))
    , m_wall(nullptr)
    , m_wallMenu(new QMenu(this))
    , m_snap(nullptr)
    , m_snapActions(new QActionGroup(this))
    , m_route(new QToolButton(this))
    , m_angle(nullptr)
    , m_angleActions(new QActionGroup(this))
    , m_reset(new QToolButton(this))
    , m_tools(new DrawingToolButtons(state, theme, this))
{
    setObjectName(QStringLiteral("drawingToolbar"));
    setProperty("tavRole", QStringLiteral("drawingBar"));
    setAttribute(Qt::WA_StyledBackground);
    setMinimumHeight(58);
    auto *flow = new FlowLayout(this, 8);
    flow->setContentsMargins(14, 8, 14, 8);
    // Left to right, each with the gap before it.
    flow->addWidget(buildViewSelector(), 0);
    flow->addWidget(buildWallChooser(), 12);
    flow->addWidget(buildSnapChooser(), 10);
    flow->addWidget(buildRouteButton(), 8);
    flow->addWidget(buildAngleChooser(), 8);
    flow->addWidget(buildAxisKeys(), 16);
    flow->addWidget(buildResetButton(), 14);
    flow->addWidget(m_tools, 8);
    // Runs only after every control exists, since refresh uses them all.
    refresh();
}

QWidget *DrawingToolbar::buildViewSelector()
{
    const Strings &strings = m_state->strings();
    m_views->layout()->setSpacing(0);
    const struct
    {
        TechnicalViewMode mode;
        const char *key;
        WorkspaceIcon icon;
    } views[] = {{TechnicalViewMode::top, "topView", WorkspaceIcon::square},
                 {TechnicalViewMode::side, "sideView", WorkspaceIcon::stackedRows},
                 {TechnicalViewMode::perspective, "perspectiveView", WorkspaceIcon::box3d}};
    for (const auto &view : views) {
        // The segment id is the enum value, so chosen(id) converts straight back to a view mode.
        QToolButton *segment = m_views->addSegment(int(view.mode), strings(QLatin1String(view.key)),
                                                   workspaceIcon(view.icon, m_theme.onSurface, 16));
        segment->setFocusPolicy(Qt::StrongFocus);
        // The accessible name is taken from the text, so it stays when the compact form hides the
        // text.
        segment->setAccessibleName(segment->text());
    }
    connect(m_views, &SegmentedSelector::chosen, this,
            [this](int id) { m_state->setViewMode(TechnicalViewMode(id)); });
    return m_views;
}

QWidget *DrawingToolbar::buildWallChooser()
{
    m_wall = chip(this, workspaceIcon(WorkspaceIcon::layers, m_theme.onSurface, 16),
                  m_state->strings()(QStringLiteral("selectObservedWall")));
    m_wall->setObjectName(QStringLiteral("wallChooser"));
    popUpMenuOnClick(m_wall, m_wallMenu);
    // The group keeps one wall checked at a time.
    auto *wallActions = new QActionGroup(this);
    for (MountSurface wall :
         {MountSurface::xMin, MountSurface::xMax, MountSurface::yMin, MountSurface::yMax}) {
        QAction *action = m_wallMenu->addAction(m_state->surfaceName(wall));
        action->setCheckable(true);
        // The wall's value is stored so refresh can check the matching entry.
        action->setData(int(wall));
        wallActions->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, wall] { m_state->setObservedWall(wall); });
    }
    return m_wall;
}

QWidget *DrawingToolbar::buildSnapChooser()
{
    m_snap = chip(this, workspaceIcon(WorkspaceIcon::grid, m_theme.primary, 16),
                  m_state->strings()(QStringLiteral("snapToGrid")));
    m_snap->setObjectName(QStringLiteral("snapChooser"));
    auto *snapMenu = new QMenu(this);
    popUpMenuOnClick(m_snap, snapMenu);
    // The three offered steps; refresh checks the entry equal to snapMm, so any other step leaves
    // none checked.
    for (double step : {1.0, 5.0, 10.0}) {
        QAction *action = snapMenu->addAction(snapText(m_state->strings(), step));
        action->setCheckable(true);
        action->setData(step);
        m_snapActions->addAction(action);
        connect(action, &QAction::triggered, this, [this, step] { m_state->setSnapMm(step); });
    }
    return m_snap;
}

QWidget *DrawingToolbar::buildRouteButton()
{
    m_route->setObjectName(QStringLiteral("pipeRouteButton"));
    m_route->setCheckable(true);
    m_route->setIconSize(QSize(28, 28));
    m_route->setCursor(Qt::PointingHandCursor);
    m_route->setFocusPolicy(Qt::StrongFocus);
    // Toggles from the state; refresh then sets the check to match.
    connect(m_route, &QToolButton::clicked, this,
            [this] { m_state->setShowPipeRoute(!m_state->showPipeRoute()); });
    return m_route;
}

QWidget *DrawingToolbar::buildAngleChooser()
{
    m_angle = chip(this, workspaceIcon(WorkspaceIcon::setSquare, m_theme.onSurface, 16),
                   m_state->strings()(QStringLiteral("chooseRouteAngle")));
    m_angle->setObjectName(QStringLiteral("angleChooser"));
    auto *angleMenu = new QMenu(this);
    popUpMenuOnClick(m_angle, angleMenu);
    // Each mode is paired with the key of its menu text.
    for (auto [mode, text] : {std::pair{PipeRouteMode::fortyFive, "routeElbows45"},
                              std::pair{PipeRouteMode::ninety, "routeElbows90"}}) {
        QAction *action = angleMenu->addAction(m_state->strings()(QLatin1String(text)));
        action->setCheckable(true);
        action->setData(int(mode));
        m_angleActions->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, mode] { m_state->setPipeRouteMode(mode); });
    }
    return m_angle;
}

QWidget *DrawingToolbar::buildAxisKeys()
{
    auto *axes = new QWidget(this);
    auto *axesRow = new QHBoxLayout(axes);
    axesRow->setContentsMargins(0, 0, 0, 0);
    axesRow->setSpacing(10);
    // Axis colours follow the dark or light palette of the theme.
    const TechnicalColors drawing
        = m_theme.dark ? TechnicalColors::dark() : TechnicalColors::light();
    for (const char *letter : {"X", "Y", "Z"}) {
        auto *key = new AxisKey(QLatin1String(letter), drawing.axis(QLatin1String(letter)), axes);
        key->setAccessibleName(QLatin1String(letter));
        axesRow->addWidget(key);
    }
    return axes;
}

QWidget *DrawingToolbar::buildResetButton()
{
    m_reset->setObjectName(QStringLiteral("resetViewButton"));
    m_reset->setIcon(workspaceIcon(WorkspaceIcon::centreFocus, m_theme.onSurface, 20));
    m_reset->setIconSize(QSize(20, 20));
    m_reset->setToolTip(m_state->strings()(QStringLiteral("resetView")));
    m_reset->setAccessibleName(m_reset->toolTip());
    m_reset->setCursor(Qt::PointingHandCursor);
    m_reset->setFocusPolicy(Qt::StrongFocus);
    connect(m_reset, &QToolButton::clicked, this, [this] { m_state->resetDrawingView(); });
    return m_reset;
}

void DrawingToolbar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitViewSelector();
}

void DrawingToolbar::fitViewSelector()
{
    // When even a line of its own is too short for the three named views, they keep their icons
    // and say their names in tooltips. The full width is measured while the names show, with
    // the look in force.
    if (m_views->segment(int(TechnicalViewMode::top))->toolButtonStyle()
        == Qt::ToolButtonTextBesideIcon)
        m_selectorFullWidth = m_views->sizeHint().width();
    // 28 is the layout's 14 + 14 side margins. With a toolbar 300 wide and a full width of 290,
    // 272 < 290, so the selector goes compact.
    const bool compact = width() - 28 < m_selectorFullWidth;
    for (int mode : {int(TechnicalViewMode::top), int(TechnicalViewMode::side),
                     int(TechnicalViewMode::perspective)}) {
        QToolButton *segment = m_views->segment(mode);
        const Qt::ToolButtonStyle style
            = compact ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon;
        // Changes only segments whose form differs; compact segments carry their names as
        // tooltips, and full ones drop them.
        if (segment->toolButtonStyle() != style) {
            segment->setToolButtonStyle(style);
            segment->setToolTip(compact ? segment->text() : QString());
        }
    }
}

void DrawingToolbar::refresh()
{
    const WorkspaceState &s = *m_state;
    m_tools->refresh();
    if (m_views->selected() != int(s.viewMode()))
        m_views->setSelected(int(s.viewMode()));
    const bool side = s.viewMode() == TechnicalViewMode::side;
    // isVisibleTo reflects the chip's own setting even while the toolbar itself is hidden; the
    // wall chooser only shows in the side view.
    if (m_wall->isVisibleTo(this) != side)
        m_wall->setVisible(side);
    const QString wallText = s.surfaceName(s.observedWall());
    if (m_wall->text() != wallText) {
        m_wall->setText(wallText);
        m_wall->setAccessibleName(wallText);
        m_wall->setAccessibleDescription(m_wall->toolTip());
    }
    for (QAction *action : m_wallMenu->actions())
        action->setChecked(action->data().toInt() == int(s.observedWall()));

    const QString snap = snapText(s.strings(), s.snapMm());
    if (m_snap->text() != snap) {
        m_snap->setText(snap);
        m_snap->setAccessibleName(snap);
        m_snap->setAccessibleDescription(m_snap->toolTip());
    }
    for (QAction *action : m_snapActions->actions())
        action->setChecked(action->data().toDouble() == s.snapMm());

    const int count = s.pipeSaddleCount();
    // A route needs at least two saddles; with zero or one, both the route toggle and the angle
    // chooser are disabled.
    const bool routeEnabled = count >= 2;
    refreshRouteIcon(count, s.showPipeRoute(), routeEnabled);
    if (m_route->isChecked() != s.showPipeRoute())
        m_route->setChecked(s.showPipeRoute());
    m_route->setEnabled(routeEnabled);
    m_angle->setEnabled(routeEnabled);

    // The label shows 45 or 90, from the route mode.
    const QString angle = s.strings()(QStringLiteral("routeAngle"))
                              .arg(s.pipeRouteMode() == PipeRouteMode::fortyFive ? 45 : 90);
    if (m_angle->text() != angle) {
        m_angle->setText(angle);
        m_angle->setAccessibleName(angle);
        m_angle->setAccessibleDescription(m_angle->toolTip());
    }
    for (QAction *action : m_angleActions->actions())
        action->setChecked(action->data().toInt() == int(s.pipeRouteMode()));
}

void DrawingToolbar::refreshRouteIcon(int count, bool shown, bool enabled)
{
    // Look packs shown and enabled; the icon and texts are replaced only when the count or look
    // changes.
    const int look = (shown ? 1 : 0) + (enabled ? 2 : 0);
    if (count == m_routeCount && look == m_routeLook)
        return;
    m_routeCount = count;
    m_routeLook = look;
    m_route->setIcon(pipeRouteIcon(count, shown, m_theme.dark, m_theme.onSurface));
    const QString tooltip = m_state->strings()(shown ? QStringLiteral("hidePipeRoute")
                                                     : QStringLiteral("showPipeRoute"));
    m_route->setToolTip(tooltip);
    m_route->setAccessibleName(tooltip);
    // The saddle count, which the icon's badge shows, is given in words to assistive tools.
    m_route->setAccessibleDescription(QString::number(count));
}

} // namespace tavolune
