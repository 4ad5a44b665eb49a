#include "technical_view/technical_colors.h"

#include <cmath>

namespace tavolune {

// The themes define no on-surface-variant colour, so lines take the on-surface colour.
TechnicalColors TechnicalColors::dark()
{
    return {QColor::fromRgba(0xFF101519), QColor::fromRgba(0xFF26313A),
            QColor::fromRgba(0xFFE7EBEF), QColor::fromRgba(0xFFE7EBEF)};
}

TechnicalColors TechnicalColors::light()
{
    return {QColor::fromRgba(0xFFE8E1D5), QColor::fromRgba(0xFFD4C9B8),
            QColor::fromRgba(0xFF282722), QColor::fromRgba(0xFF282722)};
}

static double linearChannel(int value)
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor &color)
{
    const QRgb rgb = color.rgba();
    return 0.2126 * linearChannel(qRed(rgb)) + 0.7152 * linearChannel(qGreen(rgb))
           + 0.0722 * linearChannel(qBlue(rgb));
}

QColor pipeAccentColor(const QColor &background)
{
    return QColor::fromRgba(relativeLuminance(background) >= 0.35 ? 0xFF007C89 : 0xFF35C5D4);
}

QColor mixColors(const QColor &from, const QColor &to, double t)
{
    const QRgb a = from.rgba();
    const QRgb b = to.rgba();
    auto lerp = [t](int x, int y) {
        return int(std::lround(x + (y - x) * t));
    };
    return QColor(lerp(qRed(a), qRed(b)), lerp(qGreen(a), qGreen(b)), lerp(qBlue(a), qBlue(b)),
                  lerp(qAlpha(a), qAlpha(b)));
}

} // namespace tavolune
