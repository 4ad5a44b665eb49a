#include "technical_view/pipe_route_cache.h"

#include "technical_view/pipe_route_drawing.h"
#include "technical_view/raster_strokes.h"

#include <QPainter>
#include <QPainterPath>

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
    const QSize pixels(painter.device()->width() * painter.device()->devicePixelRatio(),
                       painter.device()->height() * painter.device()->devicePixelRatio());
    const bool same = pieces == m_pieces && width == m_width && casing == m_casing
                      && color == m_color && m_picture.size() == pixels
                      && m_picture.devicePixelRatio() == ratio;
    if (!same) {
        if (m_picture.size() != pixels)
            m_picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(ratio);
        m_picture.fill(Qt::transparent);
        QPainter picture(&m_picture);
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
    painter.drawImage(QPointF(0, 0), m_picture);
}

} // namespace tavolune
