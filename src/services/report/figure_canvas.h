#pragma once

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>

#include <cmath>

class QPainter;
class QPainterPath;

namespace tavolune::report {

// Draws shapes given in some user space (a page in points, a figure's own units) onto a painter
// whose world transform stays the identity: the geometry is mapped to device pixels here. Qt's
// PDF writer closes and reopens the graphics state, and writes the pen and brush again, on every
// change of transform; a report draws tens of thousands of shapes and texts, and that repeated
// state was most of the bytes the writer had to compress. Pens and brushes are only handed to
// the painter when they differ from the ones it holds.
//
// A transform that turns or shears, or scales x and y differently, cannot keep its shapes
// through this mapping (a circle, a pen's width): the painter then keeps the transform and the
// shapes go through unmapped.
class FigureCanvas
{
public:
    // toDevice: from the shapes' space to the painter's device. The painter's world transform
    // is replaced until restore() (or the destructor).
    FigureCanvas(QPainter &painter, const QTransform &toDevice);
    ~FigureCanvas();
    FigureCanvas(const FigureCanvas &) = delete;
    FigureCanvas &operator=(const FigureCanvas &) = delete;

    // What the painter's world transform must be for text drawn at toDevice()-mapped points.
    const QTransform &toDevice() const { return m_toDevice; }

    // Invalid colours: no stroke, no fill. Widths are in the shapes' units.
    void setStroke(const QColor &color, double width, Qt::PenCapStyle cap = Qt::FlatCap,
                   Qt::PenJoinStyle join = Qt::MiterJoin);
    void setFill(const QColor &color);

    // Where a rectangle of the shapes' space goes under the painter's current transform.
    QRectF mapRect(const QRectF &r) const;
    // A device point on whole device pixels. At the PDF's 1,200 dpi that moves it by at most a
    // fiftieth of a millimetre, and the writer spells a whole number in a few digits where it
    // spells any other in ten, which compress far worse.
    static QPointF onGrid(const QPointF &p) { return {std::round(p.x()), std::round(p.y())}; }

    void drawRect(const QRectF &rect);
    // The rectangle turned about centre by degrees (clockwise positive).
    void drawRotatedRect(const QRectF &rect, double degrees, const QPointF &centre);
    void drawRoundedRect(const QRectF &rect, double radius);
    void drawCircle(const QPointF &centre, double radius);
    void drawLine(const QPointF &from, const QPointF &to);
    void drawPolyline(const QPolygonF &points);
    void drawPolygon(const QPolygonF &points);

    // Cuts what follows to rect, until endClip().
    void clipTo(const QRectF &rect);
    void endClip();

    // Back to the world transform the painter had; after text drawing that left it elsewhere,
    // before further shapes, call sync().
    void sync();
    void restore();

private:
    QPointF map(const QPointF &p) const { return m_direct ? onGrid(m_toDevice.map(p)) : p; }
    QPolygonF mapPolygon(const QPolygonF &p) const;
    void drawOnGrid(QPainterPath &path);
    double scaled(double length) const { return m_direct ? length * m_scale : length; }

    QPainter &m_painter;
    QTransform m_toDevice;
    QTransform m_previous;
    // Shapes mapped here and drawn under the identity, or drawn under m_toDevice.
    bool m_direct = true;
    double m_scale = 1;
    bool m_hadAntialiasing = false;
    bool m_clipped = false;
    // A clip the painter had already: kept through save() and restore() around ours.
    bool m_clipSaved = false;
    bool m_restored = false;
};

} // namespace tavolune::report
