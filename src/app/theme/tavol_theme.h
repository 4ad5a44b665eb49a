#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QPalette;

namespace tavolune {

enum class TavolThemeStyle { anthracite, beige };

QString storedName(TavolThemeStyle style); // "anthracite", "beige"
// Only the exact text "beige" is the light theme; anything else, absence included, is anthracite.
TavolThemeStyle themeStyleFromSetting(const std::optional<QString> &value);

// The colours of one desktop theme. Everything the two themes do not fix follows Qt's own
// look for a dark or a light palette.
struct TavolTheme
{
    bool dark = true;
    QColor pageBackground;
    QColor primary, onPrimary;
    QColor secondary, onSecondary;
    QColor error, onError;
    QColor surface, onSurface;
    QColor outline;
    QColor background, onBackground;
    QColor titleBarBackground, titleBarText;
    QColor dialogBackground;
    QColor inputFill, inputLabel, inputBorder, inputBorderFocused;
    QColor divider;
    QColor navigationBarBackground, navigationBarIndicator;
    QColor navigationRailBackground, navigationRailIndicator;
    QColor fabBackground, fabForeground;
    QColor snackBarBackground, snackBarText;

    // Derived tones used by several screens.
    QColor mutedOnSurface() const;
    QColor secondaryContainer() const;
    QColor highestSurfaceContainer() const;
    // The ring around the control that has the keyboard focus: it stands out from the page,
    // the panels and the selected choices alike.
    QColor focusRing() const;

    static TavolTheme anthracite();
    static TavolTheme beige();
    static TavolTheme forStyle(TavolThemeStyle style);

    QPalette palette() const;
    QString styleSheet() const;
};

} // namespace tavolune
