/*
 * Holds the two fixed colour sets of the desktop themes, the tones derived from them, the mapping
 * between a theme and its stored setting text, and the conversion of a theme into a QPalette. Each
 * factory fills every colour field of a fresh TavolTheme. Each derived getter recomputes from
 * those fields on every call, and nothing is cached. A field changed after construction therefore
 * shows up in the getters, the palette, the style sheet and the contrast list alike.
 */
#include "app/theme/tavol_theme.h"

#include <QPalette>

namespace tavolune {

namespace {

// QColor::fromRgba reads the top byte as alpha, so every constant below spells out its alpha byte
// ahead of its colour.
QColor argb(quint32 value)
{
    return QColor::fromRgba(value);
}

QColor mix(const QColor &a, const QColor &b, double t)
{
    // Blends each channel in floating point: t = 0 gives a and t = 1 gives b. For example, t =
    // 0.22 with a red of 0.9 against 0.1 gives 0.9 × 0.78 + 0.1 × 0.22 = 0.724. Both alphas are
    // ignored, so the result is always opaque.
    return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t),
                            float(a.greenF() * (1 - t) + b.greenF() * t),
                            float(a.blueF() * (1 - t) + b.blueF() * t));
}

} // namespace

QString storedName(TavolThemeStyle style)
{
    // Pairs with themeStyleFromSetting: "beige" reads back as beige, and the other name reads back
    // as anthracite through its fallback.
    return style == TavolThemeStyle::beige ? QStringLiteral("beige") : QStringLiteral("anthracite");
}

TavolThemeStyle themeStyleFromSetting(const std::optional<QString> &value)
{
    return value && *value == QLatin1String("beige") ? TavolThemeStyle::beige
                                                     : TavolThemeStyle::anthracite;
}

TavolTheme TavolTheme::anthracite()
{
    TavolTheme t;
    t.dark = true;
    t.pageBackground = argb(0xFF0E1114);
    t.primary = argb(0xFFA8BDD1);
    t.onPrimary = argb(0xFF0E1114);
    t.secondary = argb(0xFF6C8298);
    t.onSecondary = Qt::black;
    t.error = argb(0xFFFFB4AB);
    t.onError = Qt::black;
    t.surface = argb(0xFF1B1F24);
    t.onSurface = argb(0xFFE7EBEF);
    t.outline = argb(0xFF3B4249);
    t.background = argb(0xFF121212);
    t.onBackground = Qt::white;
    t.titleBarBackground = argb(0xFF0E1114);
    t.titleBarText = argb(0xFFE7EBEF);
    t.dialogBackground = argb(0xFF1B1F24);
    t.inputFill = argb(0xFF10161B);
    t.inputLabel = argb(0xFFBBC6CF);
    t.inputBorder = argb(0xFF3B4249);
    t.inputBorderFocused = argb(0xFFA8BDD1);
    t.divider = argb(0xFF3B4249);
    t.navigationBarBackground = argb(0xFF1B1F24);
    t.navigationBarIndicator = argb(0xFF3B4249);
    t.navigationRailBackground = argb(0xFF0E1114);
    t.navigationRailIndicator = argb(0xFF3B4249);
    t.fabBackground = argb(0xFFA4B6C8);
    t.fabForeground = argb(0xFF0E1114);
    t.snackBarBackground = argb(0xFFDDE6EE);
    t.snackBarText = argb(0xFF182129);
    return t;
}

TavolTheme TavolTheme::beige()
{
    TavolTheme t;
    t.dark = false;
    t.pageBackground = argb(0xFFF1ECE2);
    t.primary = argb(0xFF655F55);
    t.onPrimary = argb(0xFFFFFCF7);
    t.secondary = argb(0xFF8A7964);
    t.onSecondary = Qt::black;
    t.error = argb(0xFF9B3D35);
    t.onError = Qt::white;
    t.surface = argb(0xFFFAF7F0);
    t.onSurface = argb(0xFF282722);
    t.outline = argb(0xFFC9BFAE);
    t.background = Qt::white;
    t.onBackground = Qt::black;
    t.titleBarBackground = argb(0xFFF1ECE2);
    t.titleBarText = argb(0xFF282722);
    t.dialogBackground = argb(0xFFFAF7F0);
    t.inputFill = argb(0xFFE8E0D2);
    t.inputLabel = argb(0xFF625D55);
    t.inputBorder = argb(0xFFC9BFAE);
    t.inputBorderFocused = argb(0xFF655F55);
    t.divider = argb(0xFFC9BFAE);
    t.navigationBarBackground = argb(0xFFFAF7F0);
    t.navigationBarIndicator = argb(0xFFE2D8C8);
    t.navigationRailBackground = argb(0xFFF1ECE2);
    t.navigationRailIndicator = argb(0xFFE2D8C8);
    t.fabBackground = argb(0xFF655F55);
    t.fabForeground = argb(0xFFFFFCF7);
    t.snackBarBackground = argb(0xFF282722);
    t.snackBarText = argb(0xFFFFFCF7);
    return t;
}

// Builds a new value on every call; any enum value other than beige yields anthracite.
TavolTheme TavolTheme::forStyle(TavolThemeStyle style)
{
    return style == TavolThemeStyle::beige ? beige() : anthracite();
}

// Keeps 78% of the text colour and 22% of the surface, which pulls secondary text toward the panel
// without making it translucent.
QColor TavolTheme::mutedOnSurface() const
{
    return mix(onSurface, surface, 0.22);
}

// lighter(112) raises the colour's value by 12%, and darker(125) divides it by 1.25, so a value of
// 200 becomes 160 in the light theme.
QColor TavolTheme::primaryHover() const
{
    // White text stays on a light theme's filled button, so pointing at it darkens it.
    return dark ? primary.lighter(112) : primary.darker(125);
}

// In the light theme, 80% primary and 20% text colour; the dark theme uses primary unchanged.
QColor TavolTheme::brandSubtitle() const
{
    return dark ? primary : mix(primary, onSurface, 0.2);
}

QColor TavolTheme::sectionSelected() const
{
    return dark ? argb(0xFF27313A) : navigationRailIndicator;
}

QColor TavolTheme::controlFrame() const
{
    return dark ? argb(0xFF8494A1) : argb(0xFF807665);
}

QColor TavolTheme::secondaryContainer() const
{
    return dark ? mix(secondary, surface, 0.55) : mix(secondary, surface, 0.72);
}

QColor TavolTheme::highestSurfaceContainer() const
{
    return dark ? mix(surface, onSurface, 0.10) : mix(surface, onSurface, 0.08);
}

QColor TavolTheme::focusRing() const
{
    // Builds an opaque colour from a 24-bit value. In each theme it has the same RGB as
    // brandAccent, so the focus ring and the wordmark's "+" match.
    return dark ? QColor::fromRgb(0x8FCBFF) : QColor::fromRgb(0x1D5A9E);
}

QColor TavolTheme::brandAccent() const
{
    return dark ? argb(0xFF8FCBFF) : argb(0xFF1D5A9E);
}

QColor TavolTheme::brandMarkLines() const
{
    return dark ? argb(0xFFA8BDD1) : argb(0xFF3F6A93);
}

QColor TavolTheme::brandMarkFrame() const
{
    // Dark enough for the beige title bar, light enough for the anthracite one.
    return argb(0xFF64778A);
}

QColor TavolTheme::unitSuffix() const
{
    return dark ? mutedOnSurface() : onSurface;
}

// A setColor call without a group sets all three colour groups at once. That is why the disabled
// text roles are overridden only at the end: set any earlier, they would be overwritten by the
// later calls.
QPalette TavolTheme::palette() const
{
    QPalette p;
    // 60% surface and 40% text, a stronger pull than mutedOnSurface's 22%, so disabled text reads
    // apart from secondary text.
    const QColor disabledText = mix(onSurface, surface, 0.6);
    p.setColor(QPalette::Window, pageBackground);
    p.setColor(QPalette::WindowText, onSurface);
    p.setColor(QPalette::Base, inputFill);
    p.setColor(QPalette::AlternateBase, surface);
    p.setColor(QPalette::ToolTipBase, snackBarBackground);
    p.setColor(QPalette::ToolTipText, snackBarText);
    p.setColor(QPalette::PlaceholderText, inputLabel);
    p.setColor(QPalette::Text, onSurface);
    p.setColor(QPalette::Button, surface);
    p.setColor(QPalette::ButtonText, onSurface);
    p.setColor(QPalette::BrightText, onError);
    p.setColor(QPalette::Highlight, primary);
    p.setColor(QPalette::HighlightedText, onPrimary);
    p.setColor(QPalette::Link, primary);
    p.setColor(QPalette::LinkVisited, secondary);
    p.setColor(QPalette::Light, mix(surface, onSurface, 0.2));
    p.setColor(QPalette::Midlight, mix(surface, onSurface, 0.1));
    p.setColor(QPalette::Mid, outline);
    p.setColor(QPalette::Dark, mix(pageBackground, Qt::black, 0.3));
    p.setColor(QPalette::Shadow, Qt::black);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    return p;
}

} // namespace tavolune
