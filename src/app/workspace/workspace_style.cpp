/*
 * Builds the workspace's Qt style sheet from a theme. A fixed sheet names its colours by @ tokens,
 * and each token is replaced with a hex or rgba value worked out from the theme, so the same text
 * serves both dark and light themes. The file also holds the per-channel colour blend used for the
 * drawing column's background. It also holds a helper that pops a menu up under a tool button when
 * the button is clicked.
 */
#include "app/workspace/workspace_style.h"

#include <QMenu>
#include <QToolButton>

namespace tavolune {

namespace {

// Linear blend per channel in floating point: t = 0 gives a, t = 1 gives b. For example, reds of
// 0.2 and 1.0 at t = 0.35 give 0.2 × 0.65 + 1.0 × 0.35 = 0.48. No alpha is passed to fromRgbF, so
// the result is opaque whatever the inputs' alpha.
QColor mixed(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t),
                            float(a.greenF() * (1 - t) + b.greenF() * t),
                            float(a.blueF() * (1 - t) + b.blueF() * t));
}

} // namespace

// On a dark theme, this is the page background moved 35% of the way toward the surface. On a light
// theme, it is the surface moved halfway toward white.
QColor lowestSurfaceContainer(const TavolTheme &theme)
{
    return theme.dark ? mixed(theme.pageBackground, theme.surface, 0.35)
                      : mixed(theme.surface, Qt::white, 0.5);
}

QString workspaceStyleSheet(const TavolTheme &theme)
{
    // A few colours are literal hex and stay the same under any theme. In the chip, wall button,
    // segment and danger text rules, the focus state grows the border by as many pixels as it
    // takes from the padding, so the control keeps its size. For example, a chip goes from a 1px
    // border with 5px 10px padding to a 2px border with 4px 9px padding.
    QString css = QStringLiteral(R"(
QWidget[tavRole="drawingColumn"] { background: @lowest; }
QWidget[tavRole="drawingBar"] { background: @lowest; }
QWidget[tavRole="inspectorPanel"], QWidget[tavRole="listPanel"] { background: @page; }
QFrame[tavRole="rotationFrame"] { background: @highest; border: 1px solid @outline; border-radius: 7px; }
QFrame[tavRole="rotationFrame"] QLabel { background: transparent; border: none; }
QLabel[tavRole="muted"] { color: @muted; }
QListView#supportListView { background: transparent; border: none; }
QLabel[tavRole="notesBox"] { background: @highest; border-radius: 7px; padding: 12px; }
QFrame[tavRole="drawingBox"] { border: 1px solid #3B4249; border-radius: 10px; background: transparent; }
QWidget[tavRole="sheet"] { background: @surface; border-top-left-radius: 18px; border-top-right-radius: 18px; }

QToolButton { border: 2px solid transparent; padding: 3px; }
QToolButton:focus { border: 2px solid @focus; }
QToolButton[tavRole="chip"] { border: 1px solid @outline; border-radius: 8px; padding: 5px 10px; }
QToolButton[tavRole="chip"]:focus { border: 2px solid @focus; padding: 4px 9px; }
QToolButton[tavRole="chip"]:checked { background: @segmentOn; font-weight: 600; }
QToolButton[tavRole="chip"]:disabled { color: @disabled; }
QToolButton[tavRole="chip"]::menu-indicator { image: none; width: 0px; }
QToolButton[tavRole="wallButton"] { border: 1px solid #3B4249; background: #1B2228; color: #E7EBEF;
    border-radius: 8px; padding: 8px 12px; }
QToolButton[tavRole="wallButton"]:focus { border: 2px solid @focus; padding: 7px 11px; }
QToolButton[tavRole="wallButton"]::menu-indicator { image: none; width: 0px; }
QToolButton[tavRole="segment"] { border: 1px solid @outline; border-radius: 7px; padding: 6px 12px; }
QToolButton[tavRole="segment"]:focus { border: 2px solid @focus; padding: 5px 11px; }
QToolButton[tavRole="segment"]:checked { background: @segmentOn; font-weight: 600; }
QToolButton[tavRole="tonal"] { background: @tonal; border-radius: 18px; padding: 6px; }
QToolButton[tavRole="tonal"]:focus { border: 2px solid @focus; }
QToolButton[tavRole="fab"] { background: @fab; border-radius: 16px; padding: 14px; }
QToolButton[tavRole="fab"]:hover { background: @fabHover; }
QToolButton[tavRole="fab"]:focus { border: 3px solid @focusOnFab; padding: 11px; }
QToolButton[tavRole="fab"]:disabled { background: @outline; }
QToolButton[tavRole="back"] { border-radius: 18px; padding: 5px; }
QToolButton[tavRole="titleAction"] { border-radius: 18px; padding: 6px; }
QToolButton[tavRole="titleAction"]::menu-indicator { image: none; width: 0px; }

QPushButton:focus { border: 2px solid @focus; padding: 6px 15px; }
QPushButton[tavRole="filled"]:focus { border: 2px solid @focusOnFab; }
QPushButton[tavRole="text"]:focus { border: 2px solid @focus; }
QPushButton[tavRole="dangerText"] { background: transparent; border: none; color: @danger; font-weight: 600;
    border-radius: 7px; padding: 7px 16px; }
QPushButton[tavRole="dangerText"]:hover { background: @hover; }
QPushButton[tavRole="dangerText"]:disabled, QPushButton[tavRole="text"]:disabled { color: @disabled; }
QPushButton[tavRole="dangerText"]:focus { border: 2px solid @focus; padding: 5px 14px; }

QLineEdit[tavRole="coordinate"] { padding: 5px 6px; }
QLineEdit[tavRole="coordinate"]:focus { padding: 4px 5px; }

QSlider::groove:horizontal { height: 4px; background: @outline; border-radius: 2px; }
QSlider::sub-page:horizontal { background: @primary; border-radius: 2px; }
QSlider::handle:horizontal { background: @primary; width: 16px; height: 16px; margin: -6px 0; border-radius: 8px; }
QSlider:focus { border: 2px solid @focus; border-radius: 6px; }
QListView:focus { border: none; }
QFrame[tavRole="focusRing"] { border: 2px solid @focus; background: transparent; }
)");
    // HexRgb drops the alpha channel, so translucent colours go through rgba below instead.
    auto hex = [](const QColor &color) {
        return color.name(QColor::HexRgb);
    };
    // Hover and disabled are the on-surface colour at 8% and 38% opacity. They stay translucent so
    // that they tint whatever background lies beneath them.
    QColor hover = theme.onSurface;
    hover.setAlphaF(0.08f);
    QColor disabled = theme.onSurface;
    disabled.setAlphaF(0.38f);
    // The alpha is written as an integer from 0 to 255, as QColor::alpha returns it; the 0.38
    // opacity above comes out as about 97.
    auto rgba = [](const QColor &c) {
        return QStringLiteral("rgba(%1, %2, %3, %4)")
            .arg(c.red())
            .arg(c.green())
            .arg(c.blue())
            .arg(c.alpha());
    };
    // replace() runs in list order and matches substrings, so a token that begins another token
    // must come after it. That is why @focusOnFab precedes @focus and @fabHover precedes @fab; the
    // other order would leave a hex value followed by "OnFab".
    const QList<std::pair<const char *, QString>> tokens{
        {"@lowest", hex(lowestSurfaceContainer(theme))},
        {"@page", hex(theme.pageBackground)},
        {"@highest", hex(theme.highestSurfaceContainer())},
        {"@outline", hex(theme.outline)},
        {"@surface", hex(theme.surface)},
        // A filled control sits on the page: its ring must stand out from the page, not the fill.
        {"@focusOnFab", hex(theme.onSurface)},
        {"@focus", hex(theme.focusRing())},
        {"@danger", hex(theme.error)},
        {"@segmentOn", hex(theme.secondaryContainer())},
        {"@disabled", rgba(disabled)},
        {"@tonal", hex(theme.secondaryContainer())},
        {"@fabHover", hex(theme.fabBackground.lighter(theme.dark ? 110 : 125))},
        {"@fab", hex(theme.fabBackground)},
        {"@primary", hex(theme.primary)},
        {"@hover", rgba(hover)},
        {"@muted", hex(workspaceGrey(theme))},
    };
    // This is plain text substitution: a token with no place in the sheet changes nothing, and any
    // @word without an entry stays in the output unchanged.
    for (const auto &[token, value] : tokens)
        css.replace(QLatin1String(token), value);
    return css;
}

// The button is the sender and the menu is the context, so the connection ends when either one is
// destroyed. The menu's top-left corner opens 2 px below the button's bottom-left corner, in
// screen coordinates.
void popUpMenuOnClick(QToolButton *button, QMenu *menu)
{
    QObject::connect(button, &QToolButton::clicked, menu, [button, menu] {
        menu->popup(button->mapToGlobal(QPoint(0, button->height() + 2)));
    });
}

} // namespace tavolune
