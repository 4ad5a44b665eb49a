#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace tavolune {

// The least contrast ratios a colour keeps against the colour it is shown on: body text, then
// large text, icons, focus rings and the strokes a reading depends on.
inline constexpr double kTextContrast = 4.5;
inline constexpr double kGraphicContrast = 3.0;

// One colour shown on another, named for the place it appears.
struct ContrastPair
{
    QString name;
    QColor foreground;
    QColor background;
    double minimum = kTextContrast;
};

// The theme colours the drawing uses, so that the drawing does not depend on the theme objects of
// the application frame. Each reading the drawing writes has a variant for a dark and for a light
// background: the light one is darker, so that it still reads on beige.
struct TechnicalColors
{
    bool darkBackground = true;
    QColor background;
    QColor panel; // perspective walls and floor
    QColor line;
    QColor text;
    QColor dimensionLine, dimensionText; // the room's measurements around the plan
    QColor guideLine, guideText;         // the selected support's distances to the walls
    QColor axisX, axisY, axisZ;          // arrows and letters of the room's axes
    QColor cameraMark; // a support's photos: camera and count, on a plate of the background
    QColor focusRing;

    // The room's origin chooser, drawn on the page or dialog it sits in.
    QColor caption, helpText;
    QColor choiceFill, choiceBorder, choiceIcon, choiceText;
    QColor chosenFill, chosenBorder, chosenIcon;

    static TechnicalColors dark();
    static TechnicalColors light();
    // The variant that reads on the given background.
    static TechnicalColors forBackground(const QColor &background);

    QColor axis(const QString &letter) const;
    // Every colour pair the drawing and the origin chooser show, with the ratio each must reach.
    QList<ContrastPair> contrastPairs() const;

    bool operator==(const TechnicalColors &) const = default;
};

// Relative luminance of a colour, 0 for black to 1 for white (sRGB linearised).
double relativeLuminance(const QColor &color);

// The contrast ratio (1 to 21) of a colour shown on a background; a translucent foreground counts
// as blended over the background.
double contrastRatio(const QColor &foreground, const QColor &background);

// The colour, darkened on a light background or lightened on a dark one just enough to reach the
// ratio: a user's surface colour written as a text stays recognisable and readable.
QColor readableOn(const QColor &color, const QColor &background, double minimum = kTextContrast);

// Pipe colour that stays visible on the given background.
QColor pipeAccentColor(const QColor &background);

// Linear interpolation of each channel, alpha included.
QColor mixColors(const QColor &from, const QColor &to, double t);

} // namespace tavolune
