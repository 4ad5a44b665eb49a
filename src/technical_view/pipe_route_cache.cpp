/*
 * Draws the pipe route either with plain strokes or through a kept canvas-sized picture, which is
 * stroked again only when its pieces, width, colours, pixel size or pixel ratio change.
 * strokePipeRoute picks the way. Without a cache, on a painter raster_cache rejects, or under a
 * non-identity transform it strokes directly. With no dragged saddle it hands the whole route to
 * the cache. While a saddle is dragged it hands the cache only the still pieces and strokes the
 * moving legs around that blit.
 */
#include "technical_view/pipe_route_cache.h"

#include "core/pipe_route.h"
#include "core/support_placement.h"
#include "technical_view/pipe_route_drawing.h"
#include "technical_view/raster_cache.h"
#include "technical_view/raster_strokes.h"
#include "technical_view/view_geometry.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tavolune {

void strokePipePiece(QPainter &painter, const QList<QPointF> &points, double width,
                     const QColor &casing, const QColor &color)
{
    if (points.size() < 2)
        return;
    const QPainterPath path = roundedPipePath(points);
    strokeInPieces(painter, path, casing, width + kPipeCasingExtra);
    strokeInPieces(painter, path, color, width);
}

void PipeRouteCache::paint(QPainter &painter, const QList<QList<QPointF>> &pieces, double width,
                           const QColor &casing, const QColor &color)
{
    const qreal ratio = painter.device()->devicePixelRatioF();
    // The picture is sized in device pixels (logical size times the integer ratio), so comparing
    // sizes catches both a resized canvas and a changed ratio.
    const QSize pixels(painter.device()->width() * painter.device()->devicePixelRatio(),
                       painter.device()->height() * painter.device()->devicePixelRatio());
    const bool same = pieces == m_pieces && width == m_width && casing == m_casing
                      && color == m_color && m_picture.size() == pixels
                      && m_picture.devicePixelRatio() == ratio;
    if (!same) {
        // The image is reallocated only when its size changes; otherwise it is reused, and the
        // transparent fill clears the previous strokes.
        if (m_picture.size() != pixels)
            m_picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(ratio);
        m_picture.fill(Qt::transparent);
        QPainter picture(&m_picture);
        // Copying the hints makes the kept strokes antialiased exactly as direct strokes would be.
        picture.setRenderHints(painter.renderHints());
        // All casings first: where two pieces meet, a casing never covers the other's colour.
        for (const QList<QPointF> &piece : pieces) {
            if (piece.size() >= 2)
                strokeInPieces(picture, roundedPipePath(piece), casing, width + kPipeCasingExtra);
        }
        for (const QList<QPointF> &piece : pieces) {
            if (piece.size() >= 2)
                strokeInPieces(picture, roundedPipePath(piece), color, width);
        }
        picture.end();
        m_pieces = pieces;
        m_width = width;
        m_casing = casing;
        m_color = color;
        ++m_renders;
    }
    // strokePipeRoute calls this only under an identity transform, so the picture's pixels land on
    // the canvas pixels they were stroked for.
    painter.drawImage(QPointF(0, 0), m_picture);
}

void strokePipeRoute(QPainter &painter, PipeRouteCache *cache, const ViewGeometry &view,
                     const QList<SupportPlacement> &saddles, const QList<QPointF> &points,
                     const QString &draggedId, PipeRouteMode mode, double width,
                     const QColor &casing, const QColor &color)
{
    if (!cache || !raster_cache::usable(painter) || !painter.transform().isIdentity()) {
        strokePipePiece(painter, points, width, casing, color);
        return;
    }
    qsizetype dragged = -1;
    if (!draggedId.isEmpty()) {
        // Should two saddles share the id, the later one counts; with no match dragged stays -1
        // and the whole route comes from the cache.
        for (qsizetype i = 0; i < saddles.size(); ++i) {
            if (saddles[i].id == draggedId)
                dragged = i;
        }
    }
    if (dragged < 0) {
        cache->paint(painter, {points}, width, casing, color);
        return;
    }
    // The route is made leg by leg from consecutive saddles: the legs before the dragged one's
    // neighbour and after it stay as they were, and only the two legs through it move.
    const auto projected = [&](qsizetype from, qsizetype to) {
        QList<QPointF> piece;
        // A leg needs two saddles; a shorter range gives an empty piece, which paint skips.
        // Dragging saddle 0, for instance, leaves no piece before it.
        if (to - from < 2)
            return piece;
        for (const PipeRoutePoint &point : buildPipeRoute(saddles.mid(from, to - from), mode))
            piece.append(view.point(point.x, point.y, point.z));
        return piece;
    };
    // Example: with 5 saddles and saddle 2 dragged, the moving piece runs through saddles 1 to 3,
    // and the still pieces are 0 to 1 and 3 to 4, sharing saddles 1 and 3 with it so the joints
    // meet.
    const qsizetype first = std::max<qsizetype>(0, dragged - 1);
    const qsizetype last = std::min<qsizetype>(saddles.size(), dragged + 2);
    const QList<QPointF> moving = projected(first, last);
    // The moving legs' casing goes under the still picture and their colour over it, so the
    // joints look as one pipe.
    if (moving.size() >= 2)
        strokeInPieces(painter, roundedPipePath(moving), casing, width + kPipeCasingExtra);
    // The still pieces stay equal from one drag step to the next, so the cache only blits. On this
    // path the route is rebuilt from the saddles rather than taken from points.
    cache->paint(painter, {projected(0, dragged), projected(dragged + 1, saddles.size())}, width,
                 casing, color);
    if (moving.size() >= 2)
        strokeInPieces(painter, roundedPipePath(moving), color, width);
}

} // namespace tavolune
