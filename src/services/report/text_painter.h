#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;
class QPointF;
class QTransform;

namespace tavolune::report {

// Sets an absolute letter spacing that comes out as the given device pixels on device.
void setLetterSpacing(QFont &font, const QPaintDevice *device, double pixels);

// Draws report text with its glyphs laid out at the device's own resolution: a font of a few
// pixels scaled up by the painter's transform would take its advances from a coarse size. Sizes
// are in the painter's current user units. Keeps the fonts it made, since a report draws
// thousands of texts in a dozen styles.
class TextPainter
{
public:
    explicit TextPainter(QPainter &painter);

    // at is the baseline's start, or its middle when centred; rotationDeg turns the text about
    // it, clockwise positive.
    void draw(const QPointF &at, const QString &text, const QString &family, bool bold, double size,
              const QColor &color, double letterSpacing = 0, bool centred = false,
              double rotationDeg = 0);
    // The same with at and size in the space that toDevice maps to device pixels, whatever the
    // painter's transform. The painter is left with the identity transform (unturned text is
    // drawn at mapped points under it), so that a page's texts cost the PDF writer no change of
    // transform each.
    void draw(const QTransform &toDevice, const QPointF &at, const QString &text,
              const QString &family, bool bold, double size, const QColor &color,
              double letterSpacing = 0, bool centred = false, double rotationDeg = 0);

private:
    struct Face
    {
        QString family;
        bool bold = false;
        double pixelSize = 0;
        double spacingPixels = 0;
        QFont font;
        std::unique_ptr<QFontMetricsF> metrics;
        // Centred texts' widths: a figure's marker numbers come back on its detail sheets.
        QHash<QString, double> widths;
    };
    Face &face(const QString &family, bool bold, double pixelSize, double spacingPixels);

    QPainter &m_painter;
    std::vector<std::unique_ptr<Face>> m_faces;
    Face *m_current = nullptr;
};

} // namespace tavolune::report
