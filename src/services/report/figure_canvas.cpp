/*
 * Draws shapes onto a QPainter, either mapping their geometry to whole device pixels itself (the
 * painter then keeps the identity) or leaving it unmapped under the toDevice transform when that
 * transform would distort them. The constructor makes that choice once, turns antialiasing on and
 * sets the painter's world transform. Every draw call goes through the private mapping helpers, so
 * this choice covers them all. Clipping nests inside any clip the painter already had. restore(),
 * also run by the destructor, undoes the clip, the transform and the hint, and does so only once.
 */
#include "services/report/figure_canvas.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tavolune::report {

namespace {

// Scale and move only, the same in x and y (mirrored or not): circles stay circles and a pen's
// width is one number.
bool keepsShapes(const QTransform &t)
{
    // Identity, translation and scaling rank at or below TxScale; rotation, shear and projection
    // rank above it and fail.
    if (t.type() > QTransform::TxScale)
        return false;
    const double sx = std::abs(t.m11());
    const double sy = std::abs(t.m22());
    // The tolerance is relative: sx = 2, sy = 2 (or m22 = -2, a mirror) passes, while sy = 2.001
    // fails. A zero scale fails too.
    return sx > 0 && std::abs(sx - sy) <= 1e-9 * std::max(sx, sy);
}

} // namespace

FigureCanvas::FigureCanvas(QPainter &painter, const QTransform &toDevice)
    : m_painter(painter)
    , m_toDevice(toDevice)
    , m_previous(painter.worldTransform())
    , m_direct(keepsShapes(toDevice))
    , m_scale(std::abs(toDevice.m11()))
    , m_hadAntialiasing(painter.testRenderHint(QPainter::Antialiasing))
{
    // Setting a hint the painter already has still costs the PDF writer a new brush.
    if (!m_hadAntialiasing)
        m_painter.setRenderHint(QPainter::Antialiasing);
    sync();
}

FigureCanvas::~FigureCanvas()
{
    restore();
}

void FigureCanvas::sync()
{
    // Mapped shapes need the identity, the others need toDevice.
    const QTransform wanted = m_direct ? QTransform() : m_toDevice;
    if (m_painter.worldTransform() != wanted)
        m_painter.setWorldTransform(wanted);
}

void FigureCanvas::restore()
{
    // A later call does nothing, so an explicit restore() followed by the destructor is harmless.
    if (m_restored)
        return;
    m_restored = true;
    // The clip goes first; popping a saved painter state would otherwise overwrite the transform
    // set back below.
    endClip();
    if (m_painter.worldTransform() != m_previous)
        m_painter.setWorldTransform(m_previous);
    if (!m_hadAntialiasing)
        m_painter.setRenderHint(QPainter::Antialiasing, false);
}

void FigureCanvas::setStroke(const QColor &color, double width, Qt::PenCapStyle cap,
                             Qt::PenJoinStyle join)
{
    if (!color.isValid()) {
        if (m_painter.pen().style() != Qt::NoPen)
            m_painter.setPen(Qt::NoPen);
        return;
    }
    QPen pen(color, scaled(width));
    pen.setCapStyle(cap);
    pen.setJoinStyle(join);
    // The painter compares pens itself and leaves an equal one alone.
    m_painter.setPen(pen);
}

void FigureCanvas::setFill(const QColor &color)
{
    // The painter takes any new brush object for a change; compare what it would paint.
    const QBrush &current = m_painter.brush();
    if (!color.isValid()) {
        if (current.style() != Qt::NoBrush)
            m_painter.setBrush(Qt::NoBrush);
        return;
    }
    // A solid brush of the same colour counts as unchanged, so setFill(red) twice hands the
    // painter one brush.
    if (current.style() != Qt::SolidPattern || current.color() != color)
        m_painter.setBrush(color);
}

QRectF FigureCanvas::mapRect(const QRectF &r) const
{
    if (!m_direct)
        return r;
    const QRectF mapped = m_toDevice.mapRect(r);
    // Both corners are rounded, not the size, so touching rectangles still share an edge: (10.4,
    // 3.6)-(20.5, 8.2) becomes (10, 4)-(21, 8).
    return QRectF(onGrid(mapped.topLeft()), onGrid(mapped.bottomRight()));
}

QPolygonF FigureCanvas::mapPolygon(const QPolygonF &p) const
{
    if (!m_direct)
        return p;
    QPolygonF mapped = m_toDevice.map(p);
    for (QPointF &point : mapped)
        point = onGrid(point);
    return mapped;
}

void FigureCanvas::drawRect(const QRectF &rect)
{
    m_painter.drawRect(mapRect(rect));
}

void FigureCanvas::drawRotatedRect(const QRectF &rect, double degrees, const QPointF &centre)
{
    // Only an exact zero takes the plain path.
    if (degrees == 0) {
        drawRect(rect);
        return;
    }
    // The steps move centre to the origin, turn, and move back.
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotate(degrees);
    turn.translate(-centre.x(), -centre.y());
    drawPolygon(turn.map(QPolygonF(rect)));
}

void FigureCanvas::drawRoundedRect(const QRectF &rect, double radius)
{
    if (radius <= 0) {
        drawRect(rect);
        return;
    }
    QPainterPath path;
    path.addRoundedRect(mapRect(rect), scaled(radius), scaled(radius));
    drawOnGrid(path);
}

void FigureCanvas::drawCircle(const QPointF &centre, double radius)
{
    QPainterPath path;
    path.addEllipse(map(centre), scaled(radius), scaled(radius));
    drawOnGrid(path);
}

void FigureCanvas::drawOnGrid(QPainterPath &path)
{
    // The curves' control points too: a circle's are no whole numbers even about a whole centre.
    if (m_direct) {
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            // Mapped corners are whole already; the curve's control points are not.
            path.setElementPositionAt(i, std::round(e.x), std::round(e.y));
        }
    }
    m_painter.drawPath(path);
}

void FigureCanvas::drawLine(const QPointF &from, const QPointF &to)
{
    m_painter.drawLine(map(from), map(to));
}

void FigureCanvas::drawPolyline(const QPolygonF &points)
{
    m_painter.drawPolyline(mapPolygon(points));
}

void FigureCanvas::drawPolygon(const QPolygonF &points)
{
    m_painter.drawPolygon(mapPolygon(points));
}

void FigureCanvas::clipTo(const QRectF &rect)
{
    endClip();
    // Saving only over an existing clip lets IntersectClip narrow it and endClip bring it back.
    if (m_painter.hasClipping()) {
        m_painter.save();
        m_clipSaved = true;
    }
    sync();
    // The painter reads the clip rectangle under its current world transform, set just above.
    m_painter.setClipRect(mapRect(rect), Qt::IntersectClip);
    m_clipped = true;
}

void FigureCanvas::endClip()
{
    if (!m_clipped)
        return;
    m_clipped = false;
    if (m_clipSaved) {
        m_clipSaved = false;
        m_painter.restore();
        // The painter's restore() brings back the transform saved before clipTo's sync, so it is
        // set again here.
        sync();
    } else {
        m_painter.setClipping(false);
    }
}

} // namespace tavolune::report
