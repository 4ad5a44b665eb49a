/*
 * Defines the dark and light colour sets of the technical drawing and the colour arithmetic behind
 * them: alpha compositing over a background, sRGB linearisation, relative luminance, contrast
 * ratio and channel-wise mixing. forBackground picks a set from the background's luminance.
 * contrastPairs lists every foreground and background combination the drawing shows, each with the
 * minimum ratio it must reach. readableOn and pipeAccentColor reuse the same luminance to choose a
 * direction or a fixed accent.
 */
#include "technical_view/technical_colors.h"

#include <cmath>

namespace tavolune {

namespace {

QColor argb(QRgb value)
{
    return QColor::fromRgba(value);
}

// A translucent colour as it shows once painted over an opaque background.
QColor over(const QColor &top, const QColor &below)
{
    // This is a straight blend per channel: a top colour at alpha 0.5 ends halfway between itself
    // and the colour below. The result is opaque, and the alpha of below is not used.
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + below.redF() * (1 - a)),
                            float(top.greenF() * a + below.greenF() * (1 - a)),
                            float(top.blueF() * a + below.blueF() * (1 - a)));
}

// Replaces the alpha outright, unlike the painter's withOpacity, which scales it.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

double linearChannel(int value)
{
    // Converts an 8-bit sRGB channel to linear light: the low range is divided by 12.92, and the
    // rest follows the 2.4 power curve. 0 maps to 0 and 255 to 1.
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

// The themes define no on-surface-variant colour, so lines take the on-surface colour.
TechnicalColors TechnicalColors::dark()
{
    TechnicalColors c;
    c.darkBackground = true;
    c.background = argb(0xFF101519);
    c.panel = argb(0xFF26313A);
    c.line = argb(0xFFE7EBEF);
    c.text = argb(0xFFE7EBEF);
    c.dimensionLine = argb(0xFF6C8298);
    c.dimensionText = argb(0xFFA8BDD1);
    c.guideLine = argb(0xFF8797A4);
    c.guideText = argb(0xFFC3CDD5);
    c.cameraMark = argb(0xFFE3AC77);
    // The letters may stand on the perspective's floor, which is lighter than the background.
    c.axisX = argb(0xFF5799D3);
    c.axisY = argb(0xFFE27D7D);
    c.axisZ = argb(0xFF63A979);
    c.focusRing = argb(0xFF8FCBFF);
    c.caption = argb(0xFFA8BDD1);
    c.helpText = argb(0xFF9AA4AE);
    c.choiceFill = argb(0xFF171E23);
    c.choiceBorder = argb(0xFF394650);
    c.choiceIcon = argb(0xFF8494A1);
    c.choiceText = argb(0xFFE7EBEF);
    c.chosenFill = argb(0xFF2B3C49);
    c.chosenBorder = argb(0xFFA8BDD1);
    c.chosenIcon = argb(0xFFE3AC77);
    return c;
}

TechnicalColors TechnicalColors::light()
{
    TechnicalColors c;
    c.darkBackground = false;
    c.background = argb(0xFFE8E1D5);
    c.panel = argb(0xFFD4C9B8);
    c.line = argb(0xFF282722);
    c.text = argb(0xFF282722);
    c.dimensionLine = argb(0xFF5E6A75);
    c.dimensionText = argb(0xFF3F4A54);
    c.guideLine = argb(0xFF565F69);
    c.guideText = argb(0xFF2F3840);
    c.cameraMark = argb(0xFF7A4414);
    c.axisX = argb(0xFF1A5494);
    c.axisY = argb(0xFF933131);
    c.axisZ = argb(0xFF2F5F37);
    c.focusRing = argb(0xFF1D5A9E);
    c.caption = argb(0xFF4F5963);
    c.helpText = argb(0xFF5C5850);
    c.choiceFill = argb(0xFFF3EEE5);
    c.choiceBorder = argb(0xFF9C9285);
    c.choiceIcon = argb(0xFF655F55);
    c.choiceText = argb(0xFF282722);
    c.chosenFill = argb(0xFFE2D8C8);
    c.chosenBorder = argb(0xFF655F55);
    c.chosenIcon = argb(0xFF8A4E17);
    return c;
}

TechnicalColors TechnicalColors::forBackground(const QColor &background)
{
    // A background with luminance 0.35 or above takes the light set, so a mid grey of luminance
    // 0.2 still takes the dark one.
    return relativeLuminance(background) >= 0.35 ? light() : dark();
}

QColor TechnicalColors::axis(const QString &letter) const
{
    if (letter == u"X")
        return axisX;
    if (letter == u"Y")
        return axisY;
    // Any letter other than X or Y takes the Z colour.
    return axisZ;
}

QList<ContrastPair> TechnicalColors::contrastPairs() const
{
    // The perspective's floor, the lightest face a letter of the drawing can stand on in the dark
    // variant and the darkest in the light one.
    const QColor floor = over(withAlpha(panel, 0.82), background);
    // Text pairs keep the kTextContrast default, while strokes, marks, rings and borders pass
    // kGraphicContrast instead.
    QList<ContrastPair> pairs{
        {QStringLiteral("drawing text"), text, background},
        {QStringLiteral("drawing text on floor"), text, floor},
        {QStringLiteral("view title"), line, background},
        {QStringLiteral("room edge"), withAlpha(line, 0.72), background, kGraphicContrast},
        {QStringLiteral("dimension text"), dimensionText, background},
        {QStringLiteral("dimension line"), dimensionLine, background, kGraphicContrast},
        {QStringLiteral("guide reading"), guideText, background},
        {QStringLiteral("guide line"), guideLine, background, kGraphicContrast},
        {QStringLiteral("pipe caption"), pipeAccentColor(background), background},
        {QStringLiteral("camera mark"), cameraMark, background},
        {QStringLiteral("focus ring"), focusRing, background, kGraphicContrast},
        {QStringLiteral("origin caption"), caption, background},
        {QStringLiteral("origin help"), helpText, background},
        {QStringLiteral("corner name"), choiceText, choiceFill},
        {QStringLiteral("chosen corner name"), choiceText, chosenFill},
        {QStringLiteral("corner mark"), choiceIcon, choiceFill, kGraphicContrast},
        {QStringLiteral("chosen corner mark"), chosenIcon, chosenFill, kGraphicContrast},
        {QStringLiteral("chosen corner border"), chosenBorder, chosenFill, kGraphicContrast},
        {QStringLiteral("corner focus ring"), focusRing, choiceFill, kGraphicContrast},
    };
    // Each axis colour is checked on the plain background and on the floor, which appends six
    // pairs.
    for (const QString &letter : {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")}) {
        pairs.append({QStringLiteral("axis ") + letter, axis(letter), background});
        pairs.append({QStringLiteral("axis on floor ") + letter, axis(letter), floor});
    }
    return pairs;
}

double relativeLuminance(const QColor &color)
{
    // Uses the 8-bit channels and ignores alpha. The weights add up to 1, so white gives 1 and
    // black gives 0.
    const QRgb rgb = color.rgba();
    return 0.2126 * linearChannel(qRed(rgb)) + 0.7152 * linearChannel(qGreen(rgb))
           + 0.0722 * linearChannel(qBlue(rgb));
}

double contrastRatio(const QColor &foreground, const QColor &background)
{
    // The foreground is composited first, so a translucent colour is judged as it shows. Adding
    // 0.05 to both luminances bounds the ratio: black on white gives 1.05 / 0.05 = 21, and equal
    // colours give 1.
    const double a = relativeLuminance(over(foreground, background));
    const double b = relativeLuminance(background);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor readableOn(const QColor &color, const QColor &background, double minimum)
{
    // Backgrounds of luminance 0.18 or above push the colour toward black, and darker ones toward
    // white; this threshold differs from the 0.35 of forBackground.
    const QColor toward
        = relativeLuminance(background) >= 0.18 ? QColor(Qt::black) : QColor(Qt::white);
    QColor result = over(color, background);
    // Each step is a fresh mix of the composited original, 5 % further toward black or white, and
    // the loop stops at the first mix that reaches the minimum. If even step 20, which is pure
    // black or white, falls short, that last mix is returned.
    for (int step = 1; step <= 20 && contrastRatio(result, background) < minimum; ++step)
        result = mixColors(over(color, background), toward, step / 20.0);
    return result;
}

QColor pipeAccentColor(const QColor &background)
{
    // Two fixed accents, split at the same 0.35 luminance that forBackground uses.
    return QColor::fromRgba(relativeLuminance(background) >= 0.35 ? 0xFF006670 : 0xFF35C5D4);
}

QColor mixColors(const QColor &from, const QColor &to, double t)
{
    const QRgb a = from.rgba();
    const QRgb b = to.rgba();
    // Each channel is moved the fraction t of the way and rounded to the nearest integer. Example:
    // red 100 toward 255 at t = 0.38 gives 158.9, so 159.
    auto lerp = [t](int x, int y) {
        return int(std::lround(x + (y - x) * t));
    };
    return QColor(lerp(qRed(a), qRed(b)), lerp(qGreen(a), qGreen(b)), lerp(qBlue(a), qBlue(b)),
                  lerp(qAlpha(a), qAlpha(b)));
}

} // namespace tavolune
