/*
 * Finds where labels in a figure (texts and numbered marker discs) are hidden or crowded by items
 * drawn after them. Each primitive is reduced to a Shape: a disc, a box, a filled area or a
 * stroked path, each with bounds. A Grid of 32-unit cells indexes those bounds, so each label
 * tests only later items in nearby cells. A later label counts when the two meet at full size; a
 * later non-label counts when it covers the label. For a marker, only its inner disc counts.
 * Results are (label, later item) index pairs in list order, at most limit of them.
 */
#include "services/report/figure_overlap.h"

#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavolune::report {

namespace {

using Kind = FigurePrimitive::Kind;

// Vera's ascent and descent, as shares of the size; digits and capitals stay inside them.
constexpr double kAscent = 0.76;
// A text's box reaches ascent × size above its baseline and descent × size below it. A size 10
// text spans 7.6 above the baseline to 2.4 below.
constexpr double kDescent = 0.24;
// A marker's disc, stroke included, as other labels must keep clear of it; and the part that
// a later drawing may not cross (its ring may be grazed without hiding the number).
constexpr double kMarkerOuter = 10 + 1.25;
constexpr double kMarkerInner = 10 - 1.25;
// Touching is not overlapping: rounding of the figures' own numbers must not count.
constexpr double kTolerance = 0.05;

// label is set for texts and marker discs, and only those are checked against later items. marker
// carries the support number. bounds feeds the grid and the quick bounds test.
struct Shape
{
    enum class Type { disc, box, area, strokes };
    Type type = Type::box;
    bool label = false;
    int marker = 0;
    QPointF centre; // disc
    double radius = 0;
    QRectF box;       // box
    QPolygonF points; // area: a filled polygon; strokes: a path of segments
    double halfWidth = 0;
    QRectF bounds;
};

// Projects p onto ab and clamps t to [0, 1], so the nearest point stays on the segment; a
// zero-length segment measures to a. For example, p (5,5), a (0,0), b (10,0) gives t 0.5 and
// distance 5.
double distanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    double t = length2 > 0 ? QPointF::dotProduct(p - a, ab) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

double distanceToBox(const QPointF &p, const QRectF &box)
{
    // Each axis gives zero inside the box's span and the gap to the nearer edge outside it. For
    // example, p (13,14) against (0,0)–(10,10) gives dx 3, dy 4, distance 5.
    const double dx = std::max({box.left() - p.x(), 0.0, p.x() - box.right()});
    const double dy = std::max({box.top() - p.y(), 0.0, p.y() - box.bottom()});
    return std::hypot(dx, dy);
}

} // namespace

// Liang–Barsky.
bool segmentMeetsBox(const QPointF &a, const QPointF &b, const QRectF &box)
{
    // Narrows the segment's parameter range [t0, t1] edge by edge. p[i] == 0 means the segment
    // runs parallel to that edge and lies wholly outside it when q[i] < 0. Only t0 > t1 rejects,
    // so merely touching the box counts as meeting it.
    double t0 = 0;
    double t1 = 1;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4]
        = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(), box.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

namespace {

bool segmentsCross(const QPolygonF &path, double halfWidth, const QRectF &box)
{
    // Growing the box by the half width lets the stroke's centre line stand for its thickness.
    const QRectF grown = box.adjusted(-halfWidth, -halfWidth, halfWidth, halfWidth);
    for (int i = 1; i < path.size(); ++i)
        if (segmentMeetsBox(path[i - 1], path[i], grown))
            return true;
    // A one-point path has no segments, so only containment of that point is tested.
    return path.size() == 1 && grown.contains(path[0]);
}

// Checks a polygon vertex inside the box, then a box corner inside the polygon (a box wholly
// within the area), then any edge crossing. The modulo adds the closing edge.
bool areaMeetsBox(const QPolygonF &area, const QRectF &box)
{
    for (const QPointF &p : area)
        if (box.contains(p))
            return true;
    for (const QPointF &corner :
         {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
        if (area.containsPoint(corner, Qt::OddEvenFill))
            return true;
    for (int i = 0; i < area.size(); ++i)
        if (segmentMeetsBox(area[i], area[(i + 1) % area.size()], box))
            return true;
    return false;
}

bool areaMeetsDisc(const QPolygonF &area, const QPointF &c, double r)
{
    // The disc is covered if its centre lies inside the area or any edge, including the closing
    // one, passes closer than r.
    if (area.containsPoint(c, Qt::OddEvenFill))
        return true;
    for (int i = 0; i < area.size(); ++i)
        if (distanceToSegment(c, area[i], area[(i + 1) % area.size()]) < r)
            return true;
    return false;
}

// Whether shape covers the label; for a marker only its inside counts.
bool covers(const Shape &shape, const Shape &label)
{
    // A marker label is tested with the inner radius 8.75, so a later shape may graze its ring.
    // Boxes shrink by the tolerance on each side, so shapes that only touch do not count.
    const bool disc = label.type == Shape::Type::disc;
    const double r = label.marker ? kMarkerInner : label.radius;
    const QRectF box = label.box.adjusted(kTolerance, kTolerance, -kTolerance, -kTolerance);
    switch (shape.type) {
    case Shape::Type::disc:
        if (disc)
            return std::hypot(shape.centre.x() - label.centre.x(),
                              shape.centre.y() - label.centre.y())
                   < shape.radius + r - kTolerance;
        return distanceToBox(shape.centre, box) < shape.radius;
    case Shape::Type::box:
        return disc ? distanceToBox(label.centre, shape.box) < r - kTolerance
                    : shape.box.intersects(box);
    case Shape::Type::area:
        return disc ? areaMeetsDisc(shape.points, label.centre, r - kTolerance)
                    : areaMeetsBox(shape.points, box);
    case Shape::Type::strokes:
        if (disc) {
            for (int i = 1; i < shape.points.size(); ++i)
                if (distanceToSegment(label.centre, shape.points[i - 1], shape.points[i])
                    < r + shape.halfWidth - kTolerance)
                    return true;
            return false;
        }
        return segmentsCross(shape.points, shape.halfWidth, box);
    }
    return false;
}

// Two labels in each other's way: discs at their full size, rings included.
bool labelsMeet(const Shape &a, const Shape &b)
{
    // Marker discs here carry the outer radius 11.25 set by shapeOf. Two markers 22 apart meet,
    // since 22 < 11.25 + 11.25 - 0.05 = 22.45.
    const bool discA = a.type == Shape::Type::disc;
    const bool discB = b.type == Shape::Type::disc;
    const QRectF boxA = a.box.adjusted(kTolerance, kTolerance, -kTolerance, -kTolerance);
    const QRectF boxB = b.box.adjusted(kTolerance, kTolerance, -kTolerance, -kTolerance);
    if (discA && discB)
        return std::hypot(a.centre.x() - b.centre.x(), a.centre.y() - b.centre.y())
               < a.radius + b.radius - kTolerance;
    if (discA)
        return distanceToBox(a.centre, boxB) < a.radius;
    if (discB)
        return distanceToBox(b.centre, boxA) < b.radius;
    return boxA.intersects(boxB);
}

QPolygonF rectPolygon(const FigurePrimitive &p)
{
    QPolygonF polygon(p.rect);
    polygon.removeLast(); // QPolygonF(QRectF) closes the ring
    if (!p.rotated)
        return polygon;
    QTransform t;
    t.translate(p.rotationCenter.x(), p.rotationCenter.y());
    // QTransform's positive rotation is clockwise in this y-down space, matching the SVG rotate
    // used when writing.
    t.rotate(p.rotationDeg);
    t.translate(-p.rotationCenter.x(), -p.rotationCenter.y());
    return t.map(polygon);
}

Shape shapeOf(const FigurePrimitive &p, const TextWidth &width)
{
    Shape s;
    // Copied for every kind, so a marker's number text keeps its support number as well as its
    // disc.
    s.marker = p.marker;
    switch (p.kind) {
    case Kind::text:
        s.type = Shape::Type::box;
        s.label = true;
        s.box = figureTextBox(p, width);
        s.bounds = s.box;
        break;
    case Kind::circle:
        s.type = Shape::Type::disc;
        s.centre = p.center;
        s.label = p.marker > 0;
        // A marker disc takes the fixed outer radius whatever radius was drawn; a plain circle
        // takes its radius plus half its stroke when it has one.
        s.radius
            = s.label ? kMarkerOuter : p.radius + (p.stroke.isValid() ? p.strokeWidth / 2 : 0.0);
        s.bounds = QRectF(p.center - QPointF(s.radius, s.radius),
                          p.center + QPointF(s.radius, s.radius));
        break;
    case Kind::rect:
    case Kind::polygon: {
        const QPolygonF outline = p.kind == Kind::rect ? rectPolygon(p) : QPolygonF(p.points);
        // Only a visible fill makes an area. An unfilled or fully transparent shape is treated as
        // its outline, closed by repeating the first point so the last side is tested too.
        if (p.fill.isValid() && p.fill.alpha() > 0) {
            s.type = Shape::Type::area;
            s.points = outline;
        } else {
            s.type = Shape::Type::strokes;
            s.points = outline;
            if (!outline.isEmpty())
                s.points.append(outline.first());
        }
        s.halfWidth = p.stroke.isValid() ? p.strokeWidth / 2 : 0;
        s.bounds
            = outline.boundingRect().adjusted(-s.halfWidth, -s.halfWidth, s.halfWidth, s.halfWidth);
        break;
    }
    case Kind::line:
    case Kind::polyline:
        s.type = Shape::Type::strokes;
        s.points = QPolygonF(p.points);
        // Half the stroke width is used even when the stroke colour is invalid.
        s.halfWidth = p.strokeWidth / 2;
        s.bounds = s.points.boundingRect().adjusted(-s.halfWidth, -s.halfWidth, s.halfWidth,
                                                    s.halfWidth);
        break;
    }
    return s;
}

// Items by the cells their bounds touch. Large items (the room, the pipe route) sit in many
// cells; they are few.
class Grid
{
public:
    // At least one column and one row, even for an area of zero size.
    Grid(const QRectF &area, double cell)
        : m_area(area)
        , m_cell(cell)
        , m_columns(std::max(1, int(std::ceil(area.width() / cell))))
        , m_rows(std::max(1, int(std::ceil(area.height() / cell))))
        , m_cells(std::size_t(m_columns) * m_rows)
    {}

    void insert(int item, const QRectF &bounds)
    {
        forCells(bounds, [&](std::vector<int> &cell) { cell.push_back(item); });
    }

    template<typename Visit>
    void forCells(const QRectF &bounds, Visit visit)
    {
        const int c0 = column(bounds.left());
        const int c1 = column(bounds.right());
        const int r0 = row(bounds.top());
        const int r1 = row(bounds.bottom());
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                visit(m_cells[std::size_t(r) * m_columns + c]);
    }

private:
    int column(double x) const
    {
        // Clamping keeps indices inside the grid, so a right or bottom edge exactly on the last
        // cell boundary, or beyond it, falls into the edge cell.
        return std::clamp(int(std::floor((x - m_area.left()) / m_cell)), 0, m_columns - 1);
    }
    int row(double y) const
    {
        return std::clamp(int(std::floor((y - m_area.top()) / m_cell)), 0, m_rows - 1);
    }

    QRectF m_area;
    double m_cell;
    int m_columns;
    int m_rows;
    std::vector<std::vector<int>> m_cells;
};

} // namespace

TextWidth estimatedTextWidth()
{
    return [](const QString &text, double size) {
        // Each character counts as 0.64 of the size, so "12" at size 9 is 11.52 wide.
        return text.size() * 0.64 * size;
    };
}

QRectF figureTextBox(const FigurePrimitive &text, const TextWidth &width)
{
    const double w = width(text.text, text.fontSize);
    // A centred text's box starts half its width left of the anchor point.
    const double left = text.centred ? text.center.x() - w / 2 : text.center.x();
    const QRectF box(QPointF(left, text.center.y() - kAscent * text.fontSize),
                     QPointF(left + w, text.center.y() + kDescent * text.fontSize));
    if (!text.rotated)
        return box;
    QTransform t;
    t.translate(text.rotationCenter.x(), text.rotationCenter.y());
    t.rotate(text.rotationDeg);
    t.translate(-text.rotationCenter.x(), -text.rotationCenter.y());
    // mapRect returns the upright bounding box of the turned text. At angles other than multiples
    // of 90° this is larger than the text itself.
    return t.mapRect(box);
}

QList<FigureOverlap> figureOverlaps(const FigureModel &figure, const TextWidth &width, int limit)
{
    std::vector<Shape> shapes;
    shapes.reserve(figure.items.size());
    // Starts from the figure's frame and grows to every item's bounds, so items reaching outside
    // the frame still get their own cells.
    QRectF all(0, 0, figure.width, figure.height);
    for (const FigurePrimitive &p : figure.items) {
        shapes.push_back(shapeOf(p, width));
        all = all.united(shapes.back().bounds);
    }
    Grid grid(all, 32);
    for (int i = 0; i < int(shapes.size()); ++i)
        grid.insert(i, shapes[i].bounds);

    QList<FigureOverlap> found;
    // seen[j] == i marks item j as already collected for label i. An item sitting in several cells
    // is then tested once per label, without clearing the vector between labels.
    std::vector<int> seen(shapes.size(), -1);
    for (int i = 0; i < int(shapes.size()) && found.size() < limit; ++i) {
        const Shape &label = shapes[i];
        // Only items after i are tested, since those are drawn over the label.
        if (!label.label)
            continue;
        QList<int> later;
        grid.forCells(label.bounds, [&](std::vector<int> &cell) {
            for (int j : cell) {
                if (j > i && seen[j] != i) {
                    seen[j] = i;
                    later.append(j);
                }
            }
        });
        // Sorting makes each label's results follow item order, independent of the order the cells
        // were visited.
        std::sort(later.begin(), later.end());
        for (int j : later) {
            const Shape &other = shapes[j];
            // Cheap bounds test before the exact shape checks.
            if (!other.bounds.intersects(label.bounds))
                continue;
            bool meet = false;
            if (other.label)
                meet = !(label.marker > 0 && label.marker == other.marker)
                       && labelsMeet(label, other);
            else
                meet = covers(other, label);
            if (meet) {
                found.append(FigureOverlap{i, j});
                // Stops at limit here, and the outer loop's condition also stops there.
                if (found.size() >= limit)
                    break;
            }
        }
    }
    return found;
}

} // namespace tavolune::report
