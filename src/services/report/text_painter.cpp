/*
 * Draws report text through a QPainter with fonts sized in device pixels, so glyph advances come
 * from the real output size rather than from a tiny font scaled by the transform. Each draw call
 * turns the user size into device pixels, asks face() for a cached font and metrics of that
 * family, weight, size and spacing, and switches the painter's font only when the face changes.
 * The faces live as long as the TextPainter, and m_current points into them. Unrotated text is
 * drawn under the identity transform at a rounded mapped point; rotated text gets a temporary
 * translate-and-rotate transform.
 */
#include "services/report/text_painter.h"

#include "services/report/report_fonts.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace tavolune::report {

void setLetterSpacing(QFont &font, const QPaintDevice *device, double pixels)
{
    // Qt scales an absolute spacing by the device's resolution, and ignores it altogether at
    // 72 dpi: measure what one unit gives on this device and set what yields the wanted pixels.
    QFont probe = font;
    // Spacing 0 and 100 give the per-letter width added by one unit: with four letters, 400 extra
    // pixels at 100 units make one pixel per unit, so a wanted 2 pixels becomes a spacing of 2.
    probe.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    const QString sample = QStringLiteral("MMMM");
    const double plain = QFontMetricsF(probe, device).horizontalAdvance(sample);
    probe.setLetterSpacing(QFont::AbsoluteSpacing, 100);
    const double spaced = QFontMetricsF(probe, device).horizontalAdvance(sample);
    const double perUnit = (spaced - plain) / sample.size() / 100;
    // When the probe shows no growth (perUnit is 0), the wanted pixels are set as they are.
    font.setLetterSpacing(QFont::AbsoluteSpacing, perUnit > 0 ? pixels / perUnit : pixels);
}

TextPainter::TextPainter(QPainter &painter)
    : m_painter(painter)
{}

TextPainter::Face &TextPainter::face(const QString &family, bool bold, double pixelSize,
                                     double spacingPixels)
{
    // Consecutive texts usually share a style, so the face in use is checked before the list.
    if (m_current && m_current->bold == bold && m_current->pixelSize == pixelSize
        && m_current->spacingPixels == spacingPixels && m_current->family == family)
        return *m_current;
    for (const auto &f : m_faces) {
        if (f->bold == bold && f->pixelSize == pixelSize && f->spacingPixels == spacingPixels
            && f->family == family)
            return *f;
    }
    // Without a device the conversion assumes 72 dpi, so the point size equals the pixel size.
    QPaintDevice *device = m_painter.device();
    const double dpi = device ? device->logicalDpiY() : 72;
    // Faces are held by unique_ptr so the returned reference and m_current stay valid when m_faces
    // grows.
    auto f = std::make_unique<Face>();
    f->family = family;
    f->bold = bold;
    f->pixelSize = pixelSize;
    f->spacingPixels = spacingPixels;
    f->font = reportFont(family, bold);
    f->font.setHintingPreference(QFont::PreferNoHinting);
    f->font.setKerning(true);
    // Pixels to points at the device's resolution: 12 pixels at 96 dpi become 9 points.
    f->font.setPointSizeF(pixelSize * 72.0 / dpi);
    if (spacingPixels != 0)
        setLetterSpacing(f->font, device, spacingPixels);
    f->metrics = std::make_unique<QFontMetricsF>(f->font, device);
    m_faces.push_back(std::move(f));
    return *m_faces.back();
}

void TextPainter::draw(const QPointF &at, const QString &text, const QString &family, bool bold,
                       double size, const QColor &color, double letterSpacing, bool centred,
                       double rotationDeg)
{
    // The overload leaves the identity transform, so the caller's transform is put back
    // afterwards, and only when it was changed.
    const QTransform world = m_painter.worldTransform();
    draw(world, at, text, family, bold, size, color, letterSpacing, centred, rotationDeg);
    if (m_painter.worldTransform() != world)
        m_painter.setWorldTransform(world);
}

void TextPainter::draw(const QTransform &toDevice, const QPointF &at, const QString &text,
                       const QString &family, bool bold, double size, const QColor &color,
                       double letterSpacing, bool centred, double rotationDeg)
{
    // Device pixels per user unit; the report's transforms scale uniformly.
    const double scale = std::sqrt(std::abs(toDevice.determinant()));
    // A degenerate transform or empty text draws nothing and leaves font and pen untouched.
    if (scale <= 0 || text.isEmpty())
        return;
    // With a transform scaling by 2, a size of 5 units asks for a 10-pixel face, and the spacing
    // is scaled the same way.
    Face &f = face(family, bold, size * scale, letterSpacing * scale);
    if (&f != m_current) {
        m_painter.setFont(f.font);
        m_current = &f;
    }
    m_painter.setPen(color);

    const QPointF origin = toDevice.map(at);
    // The transform's own rotation plus the requested turn; only when their sum is exactly 0 is
    // the unrotated path taken.
    const double angle = std::atan2(toDevice.m12(), toDevice.m11()) * 180.0 / M_PI + rotationDeg;
    const QString drawn = drawableText(text, f.font);
    double x = 0;
    if (centred) {
        // Widths are cached per face, because the same string has a different advance in another
        // face.
        auto known = f.widths.constFind(drawn);
        if (known == f.widths.constEnd())
            known = f.widths.insert(drawn, f.metrics->horizontalAdvance(drawn));
        x = -*known / 2;
    }
    if (angle == 0) {
        if (!m_painter.worldTransform().isIdentity())
            m_painter.setWorldTransform(QTransform());
        // On a whole device pixel (a fiftieth of a millimetre in the PDF): the writer spells the
        // first letter's place in a few digits rather than ten.
        const QPointF start = origin + QPointF(x, 0);
        m_painter.drawText(QPointF(std::round(start.x()), std::round(start.y())), drawn);
        return;
    }
    QTransform turned = QTransform::fromTranslate(origin.x(), origin.y());
    turned.rotate(angle);
    m_painter.setWorldTransform(turned);
    m_painter.drawText(QPointF(x, 0), drawn);
    m_painter.setWorldTransform(QTransform());
}

} // namespace tavolune::report
