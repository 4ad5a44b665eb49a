#pragma once

#include "core/enums.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QString>

class QPainter;

namespace tavolune {

struct SupportPlacement;
struct ViewGeometry;

// The stroked pipe route kept as a transparent picture of the canvas. The route of a thousand
// saddles is the costliest part of a picture, and most pictures (a plate dragged, another
// support selected) show it unchanged: those blit the kept picture. While a saddle is dragged
// the painter hands only the still pieces, before and after it, and strokes its two legs itself.
// Raster painters only; the painter falls back to plain strokes elsewhere.
class PipeRouteCache
{
public:
    // Each piece is a polyline of canvas points, stroked with the casing then the colour.
    void paint(QPainter &painter, const QList<QList<QPointF>> &pieces, double width,
               const QColor &casing, const QColor &color);

    // How many times the picture was drawn again (tests and benchmarks).
    int renders() const { return m_renders; }

private:
    QList<QList<QPointF>> m_pieces;
    double m_width = -1;
    QColor m_casing;
    QColor m_color;
    QImage m_picture;
    int m_renders = 0;
};

// Strokes the route through `points` (the projected route of `saddles`, in route order). With a
// cache on a raster painter the still part comes from the cache; while the saddle draggedId is
// moved only its two legs are stroked anew.
void strokePipeRoute(QPainter &painter, PipeRouteCache *cache, const ViewGeometry &view,
                     const QList<SupportPlacement> &saddles, const QList<QPointF> &points,
                     const QString &draggedId, PipeRouteMode mode, double width,
                     const QColor &casing, const QColor &color);

// Strokes one route piece as the route is drawn: the casing, then the colour over it.
void strokePipePiece(QPainter &painter, const QList<QPointF> &points, double width,
                     const QColor &casing, const QColor &color);

} // namespace tavolune
