#pragma once

#include "technical_view/technical_colors.h"

#include <QColor>
#include <QList>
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

    // Derived tones used by several screens. Secondary texts stay readable (4.5:1) on every
    // background a theme shows them on, the selected rows and the tags included.
    QColor mutedOnSurface() const;
    // A filled button under the pointer.
    QColor primaryHover() const;
    // The subtitle under the brand name.
    QColor brandSubtitle() const;
    // The tab of the home sections that is open.
    QColor sectionSelected() const;
    // The frame of a check box: it shows the box on any panel.
    QColor controlFrame() const;
    QColor secondaryContainer() const;
    QColor highestSurfaceContainer() const;
    // The ring around the control that has the keyboard focus: it stands out from the page,
    // the panels and the selected choices alike.
    QColor focusRing() const;
    // The "+" of the wordmark, and the mark's crosshair and frame, on the title bar.
    QColor brandAccent() const;
    QColor brandMarkLines() const;
    QColor brandMarkFrame() const;
    // A unit symbol drawn small inside a field: full-strength text, since it is shrunk to fit.
    QColor unitSuffix() const;

    static TavolTheme anthracite();
    static TavolTheme beige();
    static TavolTheme forStyle(TavolThemeStyle style);

    QPalette palette() const;
    QString styleSheet() const;

    // Every text, icon and focus ring colour the theme's style sheet and palette show, each with
    // the background it appears on and the ratio it must reach.
    QList<ContrastPair> contrastPairs() const;
};

} // namespace tavolune
