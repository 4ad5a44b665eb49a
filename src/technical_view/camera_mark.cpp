/*
 * Places and draws camera marks beside the support plates that have photos. placeCameraMarks tries
 * candidate spots around each plate against a BadgeIndex that is filled first with the rectangles
 * to keep clear and then with every mark placed, so later marks avoid earlier ones.
 * paintCameraMarks draws each placed mark, as a cached sprite from a thread-local cache when
 * raster_cache::usable accepts the painter, otherwise directly through paintOneMark. Both routes
 * draw the same plate, camera outline and count, and paintCameraMark gives the camera shape used
 * by both.
 */
#include "technical_view/camera_mark.h"

#include "technical_view/badge_index.h"
#include "technical_view/drawing_text.h"
#include "technical_view/raster_cache.h"
#include "technical_view/raster_strokes.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <array>
#include <optional>

namespace tavolune {

void paintCameraMark(QPainter &painter, const QRectF &box, const QColor &color)
{
    const qreal side = qMin(box.width(), box.height());
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    // The stroke scales with the mark but never falls under one pixel: a 13-pixel mark strokes
    // 1.3.
    const qreal stroke = qMax(1.0, side / 10);
    // The body fills the lower part of the square from 28% of its height and leaves the top for
    // the hump.
    const QRectF body(square.left() + stroke / 2, square.top() + side * 0.28, side - stroke,
                      side * 0.62 - stroke / 2);
    QPainterPath outline;
    outline.addRoundedRect(body, side * 0.12, side * 0.12);
    // The viewfinder's hump on top of the body.
    QPainterPath hump;
    hump.moveTo(body.left() + side * 0.28, body.top());
    hump.lineTo(body.left() + side * 0.36, square.top() + side * 0.12);
    hump.lineTo(body.left() + side * 0.64, square.top() + side * 0.12);
    hump.lineTo(body.left() + side * 0.72, body.top());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // No brush, so the open hump path is only stroked, never filled shut.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    painter.drawPath(hump);
    const qreal lens = side * 0.2;
    // The lens is nudged down a quarter stroke, off the body's centre.
    painter.drawEllipse(QPointF(body.center().x(), body.center().y() + stroke / 4), lens, lens);
    painter.restore();
}

namespace {

const DrawingTextStyle &countStyle()
{
    // Built once and shared by every mark, for sizing in placement and for drawing.
    static const DrawingTextStyle style(10, 700, 0);
    return style;
}

// One mark drawn as shapes and text: an opaque plate, so that the mark reads the same over the
// grid, a wall or another plate, with the camera and the count on it.
void paintOneMark(QPainter &painter, const PlacedCameraMark &mark, const QColor &plateColor,
                  const QColor &markColor)
{
    QColor edge = markColor;
    edge.setAlphaF(0.45f);
    painter.setPen(QPen(edge, 0.8));
    painter.setBrush(plateColor);
    // Inset by half the 0.8 pen so the edge stays inside the plate rectangle.
    painter.drawRoundedRect(mark.plate.adjusted(0.4, 0.4, -0.4, -0.4), 3, 3);
    paintCameraMark(painter, mark.camera, markColor);
    if (const QString count = cameraMarkCountText(mark.photoCount); !count.isEmpty()) {
        painter.setFont(countStyle().font());
        painter.setPen(markColor);
        painter.drawStaticText(mark.countTopLeft, countStyle().layout(count));
    }
}

// A whole mark as a picture, one per count, colours and pixel ratio: a room may carry hundreds of
// marks, and shaping each plate, camera and count again would cost more than the rest of the
// frame's supports. The picture has a margin of one pixel.
QImage markSprite(const PlacedCameraMark &mark, const QColor &plateColor, const QColor &markColor,
                  qreal ratio)
{
    struct Key
    {
        int count;
        QRgb plate, color;
        qreal ratio;
        bool operator==(const Key &) const = default;
    };
    thread_local QList<QPair<Key, QImage>> sprites;
    // Counts of one or less draw no number and look alike, so they share the key 1.
    const Key key{mark.photoCount > 1 ? mark.photoCount : 1, plateColor.rgba(), markColor.rgba(),
                  ratio};
    for (const auto &[cached, image] : std::as_const(sprites)) {
        if (cached == key)
            return image;
    }
    // The plate's top-left moves to (1, 1), which leaves the sprite's margin of one pixel on that
    // side.
    const QPointF shift = QPointF(1, 1) - mark.plate.topLeft();
    PlacedCameraMark atOrigin = mark;
    atOrigin.plate.translate(shift);
    atOrigin.camera.translate(shift);
    atOrigin.countTopLeft += shift;
    // Plate plus a margin on both sides, in device pixels, plus one for rounding: a 17 by 17 plate
    // at ratio 2 gives 39 by 39 pixels.
    const QSize pixels = ((mark.plate.size() + QSizeF(2, 2)) * ratio).toSize() + QSize(1, 1);
    QImage sprite(pixels, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    sprite.setDevicePixelRatio(ratio);
    {
        QPainter painter(&sprite);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        paintOneMark(painter, atOrigin, plateColor, markColor);
    }
    // The cache is emptied past 64 entries, so it never holds more than 65 sprites.
    if (sprites.size() > 64)
        sprites.clear();
    sprites.append({key, sprite});
    return sprite;
}

} // namespace

QString cameraMarkCountText(int photoCount)
{
    return photoCount > 1 ? QString::number(photoCount) : QString();
}

QList<PlacedCameraMark> placeCameraMarks(const QList<CameraMarkRequest> &requests,
                                         const QList<QRectF> &keepClear, QSizeF canvasSize)
{
    QList<PlacedCameraMark> placed;
    // No requests skips building the index for the rectangles to keep clear.
    if (requests.isEmpty())
        return placed;
    const QRectF canvas(QPointF(0, 0), canvasSize);
    BadgeIndex taken(canvasSize);
    for (const QRectF &rect : keepClear)
        taken.add(rect);
    constexpr double gap = 2;
    for (const CameraMarkRequest &request : requests) {
        const QRectF &b = request.plateBounds;
        // Counts of zero or less, and plates not reaching a canvas grown by one unit, get no mark.
        if (request.photoCount <= 0 || !b.intersects(canvas.adjusted(-1, -1, 1, 1)))
            continue;
        const QString count = cameraMarkCountText(request.photoCount);
        const QSizeF countSize = count.isEmpty() ? QSizeF() : countStyle().size(count);
        // Without a count the plate is 17 units square (the 13-unit camera and 2 units of padding
        // each side); a count widens it by its text width plus one.
        const double width
            = kCameraMarkSide + 2 * kCameraMarkPad + (count.isEmpty() ? 0 : countSize.width() + 1);
        const double height = kCameraMarkSide + 2 * kCameraMarkPad;
        // The corners first, off the plate where the plate's number seldom sits, then the sides;
        // then the same places a mark further out, for a plate crowded by its neighbours' numbers
        // or its own readings.
        const auto around = [&](double away) {
            return std::array<QPointF, 8>{{
                {b.right() + away, b.top() - away - height},
                {b.left() - away - width, b.top() - away - height},
                {b.right() + away, b.bottom() + away},
                {b.left() - away - width, b.bottom() + away},
                {b.center().x() - width / 2, b.top() - away - height},
                {b.center().x() - width / 2, b.bottom() + away},
                {b.right() + away, b.center().y() - height / 2},
                {b.left() - away - width, b.center().y() - height / 2},
            }};
        };
        // The near ring is 2 units off the plate, the far one 20 units (the gap, a mark's height
        // and one more).
        const auto near = around(gap);
        std::optional<QRectF> chosen;
        std::optional<QRectF> fallback;
        for (const auto &ring : {near, around(gap + height + 1)}) {
            for (const QPointF &at : ring) {
                const QRectF rect(at, QSizeF(width, height));
                if (!canvas.contains(rect))
                    continue;
                // The first candidate that lies wholly in the canvas is kept in case every
                // candidate collides.
                if (!fallback)
                    fallback = rect;
                if (!taken.collides(rect)) {
                    chosen = rect;
                    // Leaves the ring loop, and the check below leaves the outer loop, so the
                    // first free spot in order wins.
                    break;
                }
            }
            if (chosen)
                break;
        }
        if (!chosen && !fallback) // a plate at the canvas's edge: its corner, kept in the canvas
            fallback = QRectF(QPointF(std::clamp(near[0].x(), 0.0, canvas.width() - width),
                                      std::clamp(near[0].y(), 0.0, canvas.height() - height)),
                              QSizeF(width, height));
        const QRectF plate = chosen ? *chosen : *fallback;
        // Added whether free or not, so later marks keep clear of this one.
        taken.add(plate);
        PlacedCameraMark mark;
        mark.supportIndex = request.supportIndex;
        mark.photoCount = request.photoCount;
        mark.plate = plate;
        mark.camera = QRectF(plate.left() + kCameraMarkPad, plate.top() + kCameraMarkPad,
                             kCameraMarkSide, kCameraMarkSide);
        // The count starts one unit past the camera and is centred vertically on the plate.
        mark.countTopLeft
            = QPointF(mark.camera.right() + 1, plate.center().y() - countSize.height() / 2);
        mark.free = chosen.has_value();
        mark.faded = request.faded;
        placed.append(mark);
    }
    return placed;
}

void paintCameraMarks(QPainter &painter, const QList<PlacedCameraMark> &marks,
                      const QColor &plateColor, const QColor &markColor)
{
    if (marks.isEmpty())
        return;
    painter.save();
    const bool sprites = raster_cache::usable(painter);
    const qreal ratio = painter.device()->devicePixelRatioF();
    // The painter's own opacity is read once so faded marks are 22% of it rather than of a value
    // already lowered by an earlier mark.
    const qreal opacity = painter.opacity();
    for (const PlacedCameraMark &mark : marks) {
        painter.setOpacity(mark.faded ? opacity * 0.22 : opacity);
        if (sprites) {
            // The sprite includes a one-pixel margin, so it is drawn that far up and left of the
            // plate, moved by the offset pixelSnap returns.
            const QPointF at = mark.plate.topLeft() - QPointF(1, 1);
            painter.drawImage(at + pixelSnap(painter, at, ratio),
                              markSprite(mark, plateColor, markColor, ratio));
        } else {
            paintOneMark(painter, mark, plateColor, markColor);
        }
    }
    painter.restore();
}

} // namespace tavolune
