/*
 * Builds the drawing's three tool buttons, whose line icons are painted at run time, and a key
 * handler for the workspace screen. Each button calls straight into WorkspaceState: fit the room,
 * fit the selection, or toggle measuring. refresh brings the checkable measure button back in line
 * when measuring changes by another route, such as M or Escape. DrawingKeys binds F, Shift+F and M
 * as shortcuts scoped to the screen. It also filters every key press in the application for Escape
 * and Alt+arrows, acting only when the target is the screen or a widget inside it.
 */
#include "app/workspace/drawing_tool_buttons.h"

#include "app/widgets/ui_fonts.h"
#include "app/workspace/workspace_state.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QToolButton>

namespace tavolune {

namespace {

// The integer value of the kind is half of the icon cache key.
enum class ToolIcon { fitRoom, fitSelection, measure };

// Line icons on a 24-unit grid: corner brackets around the view, a plate inside them, a ruler.
QIcon toolIcon(ToolIcon kind, const QColor &color)
{
    // Painted once per colour for the process: every drawing area asks for the same three.
    static auto &cache = *new QHash<std::pair<int, QRgb>, QIcon>;
    // The key pairs kind and colour, so one icon in two colours is painted and cached twice.
    const std::pair<int, QRgb> key(int(kind), color.rgba());
    if (const auto found = cache.constFind(key); found != cache.cend())
        return *found;
    QIcon icon;
    // Two pixmaps, 20 and 40 pixels, marked with device pixel ratios 1 and 2, so the icon has a
    // sharp copy for high-density screens.
    for (int scale : {1, 2}) {
        const int side = 20 * scale;
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Maps the 24-unit grid onto the pixmap: a factor of 20/24 ≈ 0.83 at 1x and 40/24 ≈ 1.67
        // at 2x; the 1.8-unit pen scales with it.
        painter.scale(side / 24.0, side / 24.0);
        QPen pen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        if (kind == ToolIcon::measure) {
            // The ruler is drawn about the grid's centre and turned 45 degrees, so it lies
            // diagonally across the icon.
            painter.translate(12, 12);
            painter.rotate(-45);
            painter.drawRoundedRect(QRectF(-10, -4, 20, 8), 1.5, 1.5);
            // Ticks fall at -6, -3, 0, 3 and 6; the even ones (-6, 0, 6) reach the middle line at
            // 0, and the odd ones stop at -1.5, giving long and short marks.
            for (int i = -6; i <= 6; i += 3)
                painter.drawLine(QPointF(i, -4), QPointF(i, i % 2 == 0 ? 0 : -1.5));
        } else {
            QPainterPath corners;
            // Each corner starts 5 units along its top or bottom edge, goes to the corner, then
            // runs 5 units along the side; for {21, 3, -1, 1} that is (16,3) to (21,3) to (21,8).
            for (auto [x, y, dx, dy] :
                 {std::array{3, 3, 1, 1}, {21, 3, -1, 1}, {3, 21, 1, -1}, {21, 21, -1, -1}}) {
                corners.moveTo(x + 5 * dx, y);
                corners.lineTo(x, y);
                corners.lineTo(x, y + 5 * dy);
            }
            painter.drawPath(corners);
            // Fit room outlines a plate; fit selection fills a smaller square.
            if (kind == ToolIcon::fitRoom)
                painter.drawRect(QRectF(7.5, 8.5, 9, 7));
            else
                painter.fillRect(QRectF(9.5, 9.5, 5, 5), color);
        }
        // The painter must finish before the pixmap is given its ratio and copied into the icon.
        painter.end();
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    cache.insert(key, icon);
    return icon;
}

// Shared by all three buttons: icon only, with the tooltip doubling as the accessible description.
QToolButton *toolButton(QWidget *parent, const QIcon &icon, const QString &name,
                        const QString &tooltip)
{
    auto *button = new QToolButton(parent);
    button->setIcon(icon);
    button->setIconSize(QSize(20, 20));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setToolTip(tooltip);
    button->setAccessibleName(name);
    button->setAccessibleDescription(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    setStyleRole(button, "chip");
    return button;
}

} // namespace

DrawingToolButtons::DrawingToolButtons(WorkspaceState *state, const TavolTheme &theme,
                                       QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    const Strings &strings = state->strings();
    m_fitRoom
        = toolButton(this, toolIcon(ToolIcon::fitRoom, theme.onSurface),
                     strings(QStringLiteral("fitRoom")), strings(QStringLiteral("fitRoomTip")));
    m_fitRoom->setObjectName(QStringLiteral("fitRoomButton"));
    m_fitSelection = toolButton(this, toolIcon(ToolIcon::fitSelection, theme.onSurface),
                                strings(QStringLiteral("fitSelection")),
                                strings(QStringLiteral("fitSelectionTip")));
    m_fitSelection->setObjectName(QStringLiteral("fitSelectionButton"));
    m_measure = toolButton(this, toolIcon(ToolIcon::measure, theme.onSurface),
                           strings(QStringLiteral("measureTool")),
                           strings(QStringLiteral("measureToolTip")));
    m_measure->setObjectName(QStringLiteral("measureButton"));
    // Only the measure button is checkable; its check mirrors WorkspaceState::measuring.
    m_measure->setCheckable(true);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_fitRoom);
    row->addWidget(m_fitSelection);
    row->addWidget(m_measure);

    connect(m_fitRoom, &QToolButton::clicked, state, &WorkspaceState::fitRoom);
    connect(m_fitSelection, &QToolButton::clicked, state, &WorkspaceState::fitSelection);
    // Toggles the state rather than reading the button's check, so the state stays the single
    // source and refresh settles any mismatch.
    connect(m_measure, &QToolButton::clicked, this,
            [this] { m_state->setMeasuring(!m_state->measuring()); });
    // Starts the measure button in step with the state.
    refresh();
}

void DrawingToolButtons::refresh()
{
    // Writes only when the two differ.
    if (m_measure->isChecked() != m_state->measuring())
        m_measure->setChecked(m_state->measuring());
}

// Parented to the screen, so it is deleted with it.
DrawingKeys::DrawingKeys(QWidget *screen, WorkspaceState *state)
    : QObject(screen)
    , m_screen(screen)
    , m_state(state)
{
    // Text fields take their letters before a shortcut sees them, so typing an F is safe.
    const auto bind = [this](QKeyCombination keys, auto action) {
        auto *shortcut = new QShortcut(QKeySequence(keys), m_screen);
        // Limits the shortcuts to the screen and its children, so other pages' F or M presses are
        // untouched.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // Holding the key fits or toggles once rather than repeating.
        shortcut->setAutoRepeat(false);
        // With m_state as context, the connection ends if the state is destroyed.
        connect(shortcut, &QShortcut::activated, m_state, action);
    };
    bind(QKeyCombination(Qt::Key_F), [this] { m_state->fitRoom(); });
    bind(Qt::SHIFT | Qt::Key_F, [this] { m_state->fitSelection(); });
    bind(QKeyCombination(Qt::Key_M), [this] { m_state->setMeasuring(!m_state->measuring()); });
    // Nudges must know a held key from a fresh press, which a shortcut does not tell, and Escape
    // must reach the drag before the page stack takes it as "back".
    qApp->installEventFilter(this);
}

bool DrawingKeys::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees every object in the application, so it ignores anything but key presses on
    // widgets.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // Keys aimed outside the screen pass through untouched.
    if (widget != m_screen && !m_screen->isAncestorOf(widget))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Escape first cancels a support drag, then ends measuring; only one happens per press, and
    // otherwise the key goes on to other handlers.
    if (key->key() == Qt::Key_Escape) {
        if (m_state->supportDragActive()) {
            m_state->cancelSupportDrag();
            return true;
        }
        if (m_state->measuring()) {
            m_state->setMeasuring(false);
            return true;
        }
        return false;
    }
    // Ignores the keypad flag so keypad arrows nudge like the main arrows.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    // Exactly Alt or Alt+Shift; any other mix, such as Ctrl+Alt, passes through, as do all nudges
    // in the perspective view.
    if (!(modifiers == Qt::AltModifier || modifiers == (Qt::AltModifier | Qt::ShiftModifier))
        || m_state->viewMode() == TechnicalViewMode::perspective)
        return false;
    int across = 0;
    int up = 0;
    // Up is positive, so Up gives up = 1 and Down gives -1.
    switch (key->key()) {
    case Qt::Key_Left:
        across = -1;
        break;
    case Qt::Key_Right:
        across = 1;
        break;
    case Qt::Key_Up:
        up = 1;
        break;
    case Qt::Key_Down:
        up = -1;
        break;
    default:
        return false;
    }
    // Passes the Shift bit and the auto-repeat flag, leaving the step size and held-key handling
    // to the state.
    m_state->nudgeSelected(across, up, modifiers & Qt::ShiftModifier, key->isAutoRepeat());
    // Consumed, so the arrow does not also move focus or scroll.
    return true;
}

} // namespace tavolune
