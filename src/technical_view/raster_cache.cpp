/*
 * Keeps ready-made raster pictures per thread, keyed by size, colour and device pixel ratio, so
 * repeated frames draw images instead of repainting shapes. These are a dotted grid background,
 * rounded badges and antialiased discs. usable and copyWholeOpaque check the painter's engine,
 * transform and state before cached pixels are drawn or copied straight into the target image. The
 * badge and disc caches are emptied all at once when they grow past a fixed count.
 */
#include "technical_view/raster_cache.h"

#include <QHash>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>
#include <cstring>
#include <tuple>

namespace tavolune::raster_cache {

namespace {

// Sizes are rounded to quarter pixels and the ratio to hundredths, so small float differences
// share one entry. stroked is kept apart because an invalid stroke stores 0.
struct BadgeKey
{
    int width4; // width in quarter pixels
    int height4;
    QRgb fill;
    QRgb stroke;
    bool stroked;
    int ratio100;

    bool operator==(const BadgeKey &) const = default;
};

size_t qHash(const BadgeKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.width4, key.height4, key.fill, key.stroke, key.stroked,
                      key.ratio100);
}

// The offsets place the disc within its image, so one entry serves every disc at the same
// sub-pixel fraction.
struct DiscKey
{
    int diameter8; // diameter in eighths of a device pixel
    QRgb color;
    int offsetX; // quarter pixels
    int offsetY;

    bool operator==(const DiscKey &) const = default;
};

size_t qHash(const DiscKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.diameter8, key.color, key.offsetX, key.offsetY);
}

} // namespace

bool usable(const QPainter &painter)
{
    // A missing engine, any other engine, or any scaling, rotation or shear rules out cached
    // pixels.
    const QPaintEngine *engine = painter.paintEngine();
    // Only plain translations keep cached pixels exact.
    return engine && engine->type() == QPaintEngine::Raster
           && painter.worldTransform().type() <= QTransform::TxTranslate;
}

QImage backgroundWithGrid(QSizeF canvasSize, qreal devicePixelRatio, const QColor &background,
                          const QColor &dotColor)
{
    // This is one entry per thread, rebuilt only when the size, the ratio or either colour
    // changes.
    thread_local struct
    {
        QSizeF size;
        qreal ratio = 0;
        QRgb background = 0;
        QRgb dot = 0;
        QImage image;
    } cached;
    if (!cached.image.isNull() && cached.size == canvasSize && cached.ratio == devicePixelRatio
        && cached.background == background.rgba() && cached.dot == dotColor.rgba())
        return cached.image;

    // Rounding up keeps a last partial device pixel: 301 × 1.5 = 451.5 gives 452 px.
    const QSize pixels(int(std::ceil(canvasSize.width() * devicePixelRatio)),
                       int(std::ceil(canvasSize.height() * devicePixelRatio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dotColor);
    // A dot of radius 0.65 is drawn every 20 logical units from the origin, in logical coordinates
    // through the image's ratio.
    for (double y = 0; y < canvasSize.height(); y += 20) {
        for (double x = 0; x < canvasSize.width(); x += 20)
            painter.drawEllipse(QPointF(x, y), 0.65, 0.65);
    }
    painter.end();
    cached = {canvasSize, devicePixelRatio, background.rgba(), dotColor.rgba(), image};
    return image;
}

bool copyWholeOpaque(QPainter &painter, const QImage &picture)
{
    QPaintDevice *device = painter.device();
    // Copying overwrites pixels instead of blending. That matches a plain draw only under the
    // identity transform, no clip, full opacity and SourceOver, and only where the picture is
    // opaque.
    if (!device || device->devType() != QInternal::Image || !usable(painter)
        || painter.worldTransform().type() != QTransform::TxNone || painter.hasClipping()
        || painter.opacity() != 1
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    auto *image = static_cast<QImage *>(device);
    // Rows are copied byte for byte, so any mismatch of format, size or ratio is refused, as is a
    // shared target image.
    if (image->format() != picture.format() || image->size() != picture.size()
        || image->devicePixelRatio() != picture.devicePixelRatio() || !image->isDetached())
        return false;
    // Only each row's pixel bytes are copied, leaving any scan-line padding alone.
    const size_t rowBytes = size_t(picture.width()) * size_t(picture.depth() / 8);
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(image->scanLine(y), picture.constScanLine(y), rowBytes);
    return true;
}

QImage badge(QSizeF size, const QColor &fill, const QColor &stroke, qreal devicePixelRatio)
{
    thread_local QHash<BadgeKey, QImage> cache;
    const BadgeKey key{int(std::lround(size.width() * 4)),
                       int(std::lround(size.height() * 4)),
                       fill.rgba(),
                       stroke.isValid() ? stroke.rgba() : 0u,
                       stroke.isValid(),
                       int(std::lround(devicePixelRatio * 100))};
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    // Past 512 entries the cache is emptied rather than trimmed.
    if (cache.size() > 512)
        cache.clear();

    // The margin leaves room around the rectangle for the antialiased 1 px stroke.
    const QSizeF logical(size.width() + 2 * kBadgeMargin, size.height() + 2 * kBadgeMargin);
    QImage image(QSize(int(std::ceil(logical.width() * devicePixelRatio)),
                       int(std::ceil(logical.height() * devicePixelRatio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(fill);
    painter.setPen(stroke.isValid() ? QPen(stroke, 1) : QPen(Qt::NoPen));
    painter.drawRoundedRect(QRectF(QPointF(kBadgeMargin, kBadgeMargin), size), 4, 4);
    painter.end();
    cache.insert(key, image);
    return image;
}

void drawDisc(QPainter &painter, QPointF centre, double diameter, const QColor &color)
{
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QPointF shift(painter.worldTransform().dx(), painter.worldTransform().dy());
    const double radius = diameter * ratio / 2;
    const QPointF device = (centre + shift) * ratio;
    // The image's corner lands on a whole device pixel; the disc sits inside it at the centre's
    // fraction of a pixel, rounded to a quarter.
    const double cornerX = device.x() - radius - 1;
    const double cornerY = device.y() - radius - 1;
    // Example at ratio 2, diameter 5 and centre x 10.3 with no translation: radius 5, device x
    // 20.6, corner 14.6. The image then starts at pixel 14 with quarter lround(2.4) = 2, putting
    // the disc's centre at 14 + 6.5 = 20.5.
    double pixelX = std::floor(cornerX);
    double pixelY = std::floor(cornerY);
    int quarterX = int(std::lround((cornerX - pixelX) * 4));
    int quarterY = int(std::lround((cornerY - pixelY) * 4));
    // A fraction that rounds up to a whole pixel moves the corner on by one pixel with quarter 0.
    if (quarterX == 4) {
        quarterX = 0;
        pixelX += 1;
    }
    if (quarterY == 4) {
        quarterY = 0;
        pixelY += 1;
    }

    thread_local QHash<DiscKey, QImage> cache;
    const DiscKey key{int(std::lround(diameter * ratio * 8)), color.rgba(), quarterX, quarterY};
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) {
        if (cache.size() > 256)
            cache.clear();
        // The side leaves a free pixel on each side plus room for the quarter-pixel shift.
        const int side = int(std::ceil(2 * radius + 3));
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(radius + 1 + quarterX / 4.0, radius + 1 + quarterY / 4.0), radius,
                      radius);
        p.end();
        image.setDevicePixelRatio(ratio);
        it = cache.insert(key, image);
    }
    // The device corner is turned back into logical units and the translation removed, since the
    // painter applies it again. Only translation is accounted for.
    painter.drawImage(QPointF(pixelX, pixelY) / ratio - shift, *it);
}

} // namespace tavolune::raster_cache
