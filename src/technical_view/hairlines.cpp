#include "technical_view/hairlines.h"

#include "technical_view/raster_cache.h"
#include "technical_view/raster_strokes.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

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

    int width() const { return m_width; }
    int height() const { return m_height; }

    // x and y must lie within the image.
    void blendAt(int x, int y, quint32 source, uint coverage)
    {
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
struct Walk
{
    bool steep = false; // the major axis is y
    int first = 0;      // first and last step along the major axis
    int last = -1;
    qint64 centre = 0; // the minor coordinate at the first step, less half a pixel
    qint64 slope = 0;  // its change per step
    uint firstWeight = 0;
    uint lastWeight = 0;
    quint32 source = 0; // premultiplied colour
};

std::optional<Walk> walkOf(QPointF a, QPointF b, uint opacity)
{
    Walk walk;
    walk.steep = std::abs(b.y() - a.y()) > std::abs(b.x() - a.x());
    if (walk.steep) {
        a = QPointF(a.y(), a.x());
        b = QPointF(b.y(), b.x());
    }
    if (a.x() > b.x())
        std::swap(a, b);
    const double run = b.x() - a.x();
    if (!(run > 0) || !std::isfinite(run) || run > 1e6 || std::abs(a.x()) > 1e6
        || std::abs(a.y()) > 1e6)
        return std::nullopt;
    const double slope = (b.y() - a.y()) / run;
    walk.first = int(std::floor(a.x()));
    walk.last = int(std::floor(b.x()));
    walk.centre = std::llround((a.y() + slope * (walk.first + 0.5 - a.x()) - 0.5) * 65536);
    walk.slope = std::llround(slope * 65536);
    if (walk.first == walk.last) {
        walk.firstWeight = walk.lastWeight = uint(std::lround(opacity * run));
    } else {
        walk.firstWeight = uint(std::lround(opacity * (walk.first + 1 - a.x())));
        walk.lastWeight = uint(std::lround(opacity * (b.x() - walk.last)));
    }
    return walk;
}

// The steps of one line within the image, its minor axis checked at every step.
template<bool steep>
void drawSteps(PixelTarget &target, const Walk &walk, uint opacity)
{
    const int from = std::max(walk.first, 0);
    const int to = std::min(walk.last, (steep ? target.height() : target.width()) - 1);
    const int minorEnd = steep ? target.width() : target.height();
    qint64 centre = walk.centre + walk.slope * (from - walk.first);
    for (int step = from; step <= to; ++step, centre += walk.slope) {
        const uint weight = step == walk.first  ? walk.firstWeight
                            : step == walk.last ? walk.lastWeight
                                                : opacity;
        const int minor = int(centre >> 16);
        const uint lower = uint((weight * ((centre >> 8) & 0xff) + 128) >> 8);
        const uint upper = weight - lower;
        if (minor >= 0 && minor < minorEnd)
            target.blendAt(steep ? minor : step, steep ? step : minor, walk.source, upper);
        if (minor + 1 >= 0 && minor + 1 < minorEnd)
            target.blendAt(steep ? minor + 1 : step, steep ? step : minor + 1, walk.source, lower);
    }
}

} // namespace

bool hairlinesDirect(const QPainter &painter)
{
    QPaintDevice *device = painter.device();
    if (!device || device->devType() != QInternal::Image || !raster_cache::usable(painter))
        return false;
    const auto *image = static_cast<const QImage *>(device);
    return image->format() == QImage::Format_ARGB32_Premultiplied
           // A shared image would be copied by the write, away from the painter's pixels.
           && image->isDetached() && image->devicePixelRatio() == 1 && !painter.hasClipping()
           && painter.compositionMode() == QPainter::CompositionMode_SourceOver
           && painter.opacity() == 1 && painter.testRenderHint(QPainter::Antialiasing);
}

void drawHairlines(QPainter &painter, const std::vector<HairlineSet> &sets, double width)
{
    width = std::clamp(width, 0.0, 1.0);
    if (!hairlinesDirect(painter)) {
        painter.setBrush(Qt::NoBrush);
        for (const HairlineSet &set : sets) {
            painter.setPen(strokePen(set.color, width));
            painter.drawLines(set.lines);
        }
        return;
    }
    auto *image = static_cast<QImage *>(painter.device());
    PixelTarget target(*image);
    const uint opacity = uint(std::lround(256 * (width > 0 ? width : 1)));
    const QPointF shift(painter.worldTransform().dx(), painter.worldTransform().dy());
    for (const HairlineSet &set : sets) {
        const quint32 source = set.color.rgba64().premultiplied().toArgb32();
        for (const QLineF &line : set.lines) {
            std::optional<Walk> walk = walkOf(line.p1() + shift, line.p2() + shift, opacity);
            if (!walk)
                continue;
            walk->source = source;
            if (walk->steep)
                drawSteps<true>(target, *walk, opacity);
            else
                drawSteps<false>(target, *walk, opacity);
        }
    }
}

} // namespace tavolune
