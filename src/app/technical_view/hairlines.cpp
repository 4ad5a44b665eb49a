#include "hairlines.h"

#include "raster_cache.h"
#include "raster_strokes.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tavolune {

namespace {

// Source-over of a premultiplied colour at coverage 0..256 onto a premultiplied pixel.
inline quint32 blendPixel(quint32 destination, quint32 source, uint coverage)
{
    const auto scale = [](quint32 pixel, uint factor) {
        quint32 rb = (pixel & 0x00ff00ff) * factor;
        quint32 ag = ((pixel >> 8) & 0x00ff00ff) * factor;
        return ((rb >> 8) & 0x00ff00ff) | (ag & 0xff00ff00);
    };
    const quint32 s = scale(source, coverage);
    const uint alpha = s >> 24;
    return s + scale(destination, 256 - alpha - (alpha >> 7));
}

class PixelTarget
{
public:
    explicit PixelTarget(QImage &image)
        : m_bits(image.bits())
        , m_stride(image.bytesPerLine())
        , m_width(image.width())
        , m_height(image.height())
    {}

    void blend(int x, int y, quint32 source, uint coverage)
    {
        if (coverage == 0 || x < 0 || y < 0 || x >= m_width || y >= m_height)
            return;
        auto *pixel = reinterpret_cast<quint32 *>(m_bits + qsizetype(y) * m_stride) + x;
        *pixel = blendPixel(*pixel, source, coverage);
    }

private:
    uchar *m_bits;
    qsizetype m_stride;
    int m_width;
    int m_height;
};

// One line, walked along its major axis one pixel at a time; at each step the two pixels the
// line's centre falls between share the opacity by distance. The first and last steps are
// weighted by how much of their pixel the line covers along its run. The walk is in 16.16 fixed
// point, as the raster engine's own.
void drawOne(PixelTarget &target, QPointF a, QPointF b, quint32 source, uint opacity)
{
    const bool steep = std::abs(b.y() - a.y()) > std::abs(b.x() - a.x());
    if (steep) {
        a = QPointF(a.y(), a.x());
        b = QPointF(b.y(), b.x());
    }
    if (a.x() > b.x())
        std::swap(a, b);
    const double run = b.x() - a.x();
    if (!(run > 0) || !std::isfinite(run) || run > 1e6 || std::abs(a.y()) > 1e6)
        return;
    const double slope = (b.y() - a.y()) / run;
    const int first = int(std::floor(a.x()));
    const int last = int(std::floor(b.x()));
    // The centre of the line at the middle of the first column, half a pixel up so that the
    // whole part is the upper of the two rows.
    qint64 centre = std::llround((a.y() + slope * (first + 0.5 - a.x()) - 0.5) * 65536);
    const qint64 step = std::llround(slope * 65536);
    const auto put = [&](int column, uint weight) {
        const int row = int(centre >> 16);
        const uint lower = uint((weight * ((centre >> 8) & 0xff) + 128) >> 8);
        const uint upper = weight - lower;
        if (steep) {
            target.blend(row, column, source, upper);
            target.blend(row + 1, column, source, lower);
        } else {
            target.blend(column, row, source, upper);
            target.blend(column, row + 1, source, lower);
        }
    };
    if (first == last) {
        put(first, uint(opacity * run + 0.5));
        return;
    }
    put(first, uint(opacity * (first + 1 - a.x()) + 0.5));
    centre += step;
    for (int column = first + 1; column < last; ++column) {
        put(column, opacity);
        centre += step;
    }
    put(last, uint(opacity * (b.x() - last) + 0.5));
}

} // namespace

bool hairlinesDirect(const QPainter &painter)
{
    QPaintDevice *device = painter.device();
    if (!device || device->devType() != QInternal::Image || !raster_cache::usable(painter))
        return false;
    const auto *image = static_cast<const QImage *>(device);
    return (image->format() == QImage::Format_ARGB32_Premultiplied
            || image->format() == QImage::Format_RGB32)
           && image->devicePixelRatio() == 1 && !painter.hasClipping()
           && painter.compositionMode() == QPainter::CompositionMode_SourceOver
           && painter.opacity() == 1 && painter.testRenderHint(QPainter::Antialiasing);
}

void drawHairlines(QPainter &painter, const QList<QLineF> &lines, const QColor &color, double width)
{
    width = std::clamp(width, 0.0, 1.0);
    if (!hairlinesDirect(painter)) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(strokePen(color, width));
        painter.drawLines(lines);
        return;
    }
    auto *image = static_cast<QImage *>(painter.device());
    PixelTarget target(*image);
    const quint32 source = color.rgba64().premultiplied().toArgb32();
    const uint opacity = uint(std::lround(256 * (width > 0 ? width : 1)));
    const QPointF shift(painter.worldTransform().dx(), painter.worldTransform().dy());
    for (const QLineF &line : lines)
        drawOne(target, line.p1() + shift, line.p2() + shift, source, opacity);
}

} // namespace tavolune
