#pragma once

#include <QColor>

namespace tavolune {

// The four theme colours the drawing uses, so that the drawing does not depend on the theme
// objects of the application frame.
struct TechnicalColors
{
    QColor background;
    QColor panel; // perspective walls and floor
    QColor line;
    QColor text;

    static TechnicalColors dark();
    static TechnicalColors light();

    bool operator==(const TechnicalColors &) const = default;
};

// Relative luminance of a colour, 0 for black to 1 for white (sRGB linearised).
double relativeLuminance(const QColor &color);

// Pipe colour that stays visible on the given background.
QColor pipeAccentColor(const QColor &background);

// Linear interpolation of each channel, alpha included.
QColor mixColors(const QColor &from, const QColor &to, double t);

} // namespace tavolune
