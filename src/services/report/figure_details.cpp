#include "services/report/figure_details.h"

#include "services/report/figure_colors.h"
#include "services/report/figure_scene.h"
#include "services/report/marker_placement.h"

#include <algorithm>
#include <cmath>

namespace tavolune::report {

namespace {

// Around the window's edge, and between the area and the window: room for the markers of
// supports that lie on the area's border.
constexpr double kEdge = 4;
constexpr double kPad = 30;
// A marker's disc, stroke included, stays inside the window.
constexpr double kMarkerInset = 12;
// A marker further than this from its plate is hard to pair with it at a glance.
constexpr double kLongestLeader = 64;
constexpr int kDeepestSplit = 40;

const QColor kAreaLine(0xb7, 0x1c, 0x1c);
const QColor kAreaTagText(0xff, 0xff, 0xff);
const QColor kMutedOutline(0xb0, 0xbe, 0xc5);

QColor muted(const QColor &c)
{
    // Supports of the neighbouring areas stay visible for orientation, faded to the background.
    return QColor(int(c.red() * 0.3 + 255 * 0.7), int(c.green() * 0.3 + 255 * 0.7),
                  int(c.blue() * 0.3 + 255 * 0.7));
}

DetailFrame frameFor(const QRectF &area, const DetailOptions &o)
{
    DetailFrame f;
    f.area = area;
    f.width = o.width;
    const double availableWidth = o.width - o.leftBand - 2 * kEdge - 2 * kPad;
    const double availableHeight = o.maxHeight - o.topBand - 2 * kEdge - 2 * kPad;
    f.zoom = std::min({availableWidth / std::max(area.width(), 1e-6),
                       availableHeight / std::max(area.height(), 1e-6), o.maxZoom});
    f.height = std::clamp(o.topBand + 2 * kEdge + 2 * kPad + area.height() * f.zoom, o.minHeight,
                          o.maxHeight);
    f.window = QRectF(QPointF(o.leftBand + kEdge, o.topBand + kEdge),
                      QPointF(o.width - kEdge, f.height - kEdge));
    const QSizeF onSheet(area.width() * f.zoom, area.height() * f.zoom);
    f.areaOnSheet
        = QRectF(f.window.center() - QPointF(onSheet.width(), onSheet.height()) / 2, onSheet);
    return f;
}

// Whether the supports' markers all find a spot on the sheet close to their plates.
bool fits(const FigureScene &scene, const QList<int> &members, const DetailFrame &frame)
{
    MarkerPlacer placer(frame.markerArea());
    for (int index : members) {
        placer.place(frame.map(scene.supports[index].anchor));
        if (placer.lastHow() != MarkerPlacer::How::ring || placer.lastRing() > kLongestLeader)
            return false;
    }
    return true;
}

struct Leaf
{
    QRectF area;
    QList<int> members;  // indexes into the scene's supports, in list order
    bool shared = false; // its area is shared with other sheets
};

QRectF tightArea(const FigureScene &scene, const Leaf &leaf)
{
    QPointF low = scene.supports[leaf.members.first()].anchor;
    QPointF high = low;
    for (int index : leaf.members) {
        const QPointF a = scene.supports[index].anchor;
        low = QPointF(std::min(low.x(), a.x()), std::min(low.y(), a.y()));
        high = QPointF(std::max(high.x(), a.x()), std::max(high.y(), a.y()));
    }
    return QRectF(low - QPointF(4, 4), high + QPointF(4, 4)).intersected(leaf.area);
}

class Partition
{
public:
    Partition(const FigureScene &scene, const DetailOptions &options)
        : m_scene(scene)
        , m_options(options)
    {}

    QList<Leaf> run(const QRectF &area, const QList<int> &members)
    {
        split(area, members, 0);
        return m_leaves;
    }

private:
    // How an area that does not fit is cut: into halves of the drawing while a sheet may still
    // be drawn larger, then at the median of its supports, then (supports all at one spot) in
    // list order over sheets of one area.
    enum class Cut { halves, median, count };

    void split(const QRectF &area, const QList<int> &members, int depth, Cut cut = Cut::halves)
    {
        if (members.isEmpty())
            return;
        const DetailFrame frame = frameFor(area, m_options);
        if (members.size() == 1 || fits(m_scene, members, frame)) {
            m_leaves.append(Leaf{area, members, cut == Cut::count});
            return;
        }
        if (cut == Cut::halves
            && (frame.zoom >= m_options.maxZoom * (1 - 1e-9) || depth >= kDeepestSplit))
            cut = Cut::median;
        if (cut == Cut::halves) {
            // Halve the side that limits the magnification.
            const double availableWidth
                = m_options.width - m_options.leftBand - 2 * kEdge - 2 * kPad;
            const double availableHeight
                = m_options.maxHeight - m_options.topBand - 2 * kEdge - 2 * kPad;
            const bool across = area.width() / availableWidth >= area.height() / availableHeight;
            cutAt(area, members, across, across ? area.center().x() : area.center().y(), depth,
                  cut);
            return;
        }
        if (cut == Cut::median) {
            for (const bool across :
                 {area.width() >= area.height(), area.width() < area.height()}) {
                QList<double> values;
                for (int index : members) {
                    const QPointF a = m_scene.supports[index].anchor;
                    values.append(across ? a.x() : a.y());
                }
                std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
                if (cutAt(area, members, across, values[values.size() / 2], depth, cut))
                    return;
            }
        }
        const QRectF shared = tightArea(m_scene, Leaf{area, members});
        const qsizetype half = members.size() / 2;
        split(shared, members.mid(0, half), depth + 1, Cut::count);
        split(shared, members.mid(half), depth + 1, Cut::count);
    }

    // Cuts area across (at x = middle) or down (at y = middle); false when one side would be
    // empty, which only a cut at a median can give.
    bool cutAt(const QRectF &area, const QList<int> &members, bool across, double middle, int depth,
               Cut cut)
    {
        QList<int> first;
        QList<int> second;
        for (int index : members) {
            const QPointF a = m_scene.supports[index].anchor;
            ((across ? a.x() : a.y()) < middle ? first : second).append(index);
        }
        if (cut == Cut::median && (first.isEmpty() || second.isEmpty()))
            return false;
        QRectF firstArea = area;
        QRectF secondArea = area;
        if (across) {
            firstArea.setRight(middle);
            secondArea.setLeft(middle);
        } else {
            firstArea.setBottom(middle);
            secondArea.setTop(middle);
        }
        split(firstArea, first, depth + 1, cut);
        split(secondArea, second, depth + 1, cut);
        return true;
    }

    const FigureScene &m_scene;
    const DetailOptions &m_options;
    QList<Leaf> m_leaves;
};

FigurePrimitive mapped(FigurePrimitive p, const DetailFrame &f)
{
    for (QPointF &point : p.points)
        point = f.map(point);
    p.rect = QRectF(f.map(p.rect.topLeft()), p.rect.size() * f.zoom);
    p.center = f.map(p.center);
    p.rotationCenter = f.map(p.rotationCenter);
    return p;
}

// The region a support's drawing covers on the overview (QRectF::united drops empty rectangles,
// so points are gathered by hand).
QRectF boundsOf(const QList<FigurePrimitive> &items, const QPointF &anchor)
{
    double left = anchor.x();
    double right = anchor.x();
    double top = anchor.y();
    double bottom = anchor.y();
    auto take = [&](const QPointF &p, double r) {
        left = std::min(left, p.x() - r);
        right = std::max(right, p.x() + r);
        top = std::min(top, p.y() - r);
        bottom = std::max(bottom, p.y() + r);
    };
    for (const FigurePrimitive &p : items) {
        for (const QPointF &point : p.points)
            take(point, p.strokeWidth / 2);
        // Turned about its centre, a rectangle stays within its diagonal's circle.
        if (p.kind == FigurePrimitive::Kind::rect)
            take(p.rect.center(), std::hypot(p.rect.width(), p.rect.height()) / 2);
        if (p.kind == FigurePrimitive::Kind::circle)
            take(p.center, p.radius);
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Appends p as far as it shows through window. A pipe route crosses the whole room: of its
// thousands of points a sheet keeps the runs that pass through its window, or every sheet's
// page would carry the whole route, cut away.
void appendInWindow(FigureModel &sheet, const FigurePrimitive &p, const QRectF &window)
{
    using Kind = FigurePrimitive::Kind;
    const double h = p.strokeWidth / 2;
    const QRectF reach = window.adjusted(-h, -h, h, h);
    if (p.kind == Kind::line) {
        if (segmentMeetsBox(p.points[0], p.points[1], reach))
            sheet.items.append(p);
        return;
    }
    if (p.kind != Kind::polyline || p.points.size() < 2) {
        sheet.items.append(p);
        return;
    }
    // A fresh empty list, never clear(): clearing a list that shares its data (with p, or with
    // the run just appended) allocates the whole route's capacity anew, once per run.
    FigurePrimitive run = p;
    run.points = QList<QPointF>();
    auto flush = [&] {
        if (run.points.size() >= 2)
            sheet.items.append(run);
        run.points = QList<QPointF>();
    };
    for (int i = 1; i < p.points.size(); ++i) {
        if (!segmentMeetsBox(p.points[i - 1], p.points[i], reach)) {
            flush();
            continue;
        }
        if (run.points.isEmpty())
            run.points.append(p.points[i - 1]);
        run.points.append(p.points[i]);
    }
    flush();
}

FigureModel sheetFigure(const FigureScene &scene, const Leaf &leaf, const DetailFrame &frame)
{
    FigureModel sheet;
    sheet.width = frame.width;
    sheet.height = frame.height;
    sheet.clip = frame.window;
    // The overview's own texts (room dimensions, the origin's letter) describe the whole room;
    // the sheet gets its own.
    for (const FigurePrimitive &p : scene.background.items)
        if (p.kind != FigurePrimitive::Kind::text)
            appendInWindow(sheet, mapped(p, frame), frame.window);

    QList<bool> member(scene.supports.size(), false);
    for (int index : leaf.members)
        member[index] = true;
    // The window seen on the overview: what may show through it.
    const QRectF seen(frame.area.topLeft()
                          + (frame.window.topLeft() - frame.areaOnSheet.topLeft()) / frame.zoom,
                      frame.window.size() / frame.zoom);
    for (int i = 0; i < scene.supports.size(); ++i) {
        const FigureSupport &s = scene.supports[i];
        if (member[i] || !boundsOf(s.body, s.anchor).intersects(seen))
            continue;
        for (FigurePrimitive p : s.body) {
            p = mapped(p, frame);
            if (p.fill.isValid())
                p.fill = muted(p.fill);
            if (p.stroke.isValid())
                p.stroke = kMutedOutline;
            sheet.items.append(p);
        }
    }
    sheet.addRect(frame.areaOnSheet, QColor(), kAreaLine, 1);
    for (int index : leaf.members)
        for (const FigurePrimitive &p : scene.supports[index].body)
            sheet.items.append(mapped(p, frame));
    sheet.clippedItems = int(sheet.items.size());
    // The window's edge, so that the cut through the drawing reads as one.
    sheet.addRect(frame.window, QColor(), kMutedOutline, 0.8);

    // Markers over everything, leaders under all of them: no plate or leader drawn later can
    // cover a number.
    MarkerPlacer placer(frame.markerArea());
    QList<QPointF> anchors;
    QList<QPointF> markers;
    for (int index : leaf.members) {
        anchors.append(frame.map(scene.supports[index].anchor));
        markers.append(placer.place(anchors.last()));
    }
    for (int k = 0; k < leaf.members.size(); ++k)
        sheet.addLine(anchors[k], markers[k], kLeader, 0.8);
    for (int k = 0; k < leaf.members.size(); ++k) {
        const FigureSupport &s = scene.supports[leaf.members[k]];
        sheet.addMarker(markers[k], s.color, QString::number(s.number));
    }
    return sheet;
}

// The areas' outlines and names on the overview, over everything so that they stay visible in
// the crowd; a name goes to the first corner of its area where it meets no other name.
void outlineAreas(FigureModel &overview, const QList<DetailSheet> &sheets, const TextWidth &width)
{
    QList<std::pair<QRectF, QStringList>> areas;
    for (const DetailSheet &sheet : sheets) {
        auto same = std::find_if(areas.begin(), areas.end(),
                                 [&](const auto &a) { return a.first == sheet.area; });
        if (same == areas.end())
            areas.append({sheet.area, {sheet.name}});
        else
            same->second.append(sheet.name);
    }
    for (const auto &area : areas)
        overview.addRect(area.first, QColor(), kAreaLine, 1.2);

    constexpr int kSize = 9;
    QList<QRectF> tags;
    const QRectF figureBounds(0, 0, overview.width, overview.height);
    for (const auto &[area, names] : areas) {
        const QString text = names.join(QLatin1Char('/'));
        const QSizeF size(width(text, kSize) + 6, kSize + 4);
        const QRectF r = area;
        QList<QPointF> places = {
            r.topLeft(),
            QPointF(r.right() - size.width(), r.top()),
            QPointF(r.left(), r.bottom() - size.height()),
            QPointF(r.right() - size.width(), r.bottom() - size.height()),
        };
        // Small areas side by side: names step away from the corner, nearest first.
        QList<QPoint> steps;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx)
                if (dx != 0 || dy != 0)
                    steps.append(QPoint(dx, dy));
        std::stable_sort(steps.begin(), steps.end(), [](const QPoint &a, const QPoint &b) {
            return a.x() * a.x() + a.y() * a.y() < b.x() * b.x() + b.y() * b.y();
        });
        for (const QPoint &step : steps)
            places.append(r.topLeft()
                          + QPointF(step.x() * (size.width() + 1), step.y() * (size.height() + 1)));
        QRectF tag(places.first(), size);
        for (const QPointF &corner : places) {
            const QRectF candidate(corner, size);
            const bool free = std::none_of(tags.cbegin(), tags.cend(), [&](const QRectF &t) {
                return t.intersects(candidate);
            });
            if (free && figureBounds.contains(candidate)) {
                tag = candidate;
                break;
            }
        }
        tags.append(tag);
        overview.addRect(tag, kAreaLine, QColor(), 0);
        overview.addText(QPointF(tag.center().x(), tag.bottom() - 3.5), text, kSize, kAreaTagText,
                         true);
    }
}

} // namespace

QRectF DetailFrame::markerArea() const
{
    return window.adjusted(kMarkerInset, kMarkerInset, -kMarkerInset, -kMarkerInset);
}

QString detailName(int index)
{
    QString name;
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

FigureDetails detailFigures(const FigureScene &scene, const TextWidth &width,
                            const DetailOptions &options, int &nextName,
                            const DetailDecoration &decorate)
{
    FigureDetails out;
    out.overview = composeOverview(scene);
    if (scene.supports.isEmpty() || !isCrowded(out.overview, width))
        return out;

    QList<int> members;
    members.reserve(scene.supports.size());
    QPointF low = scene.supports.first().anchor;
    QPointF high = low;
    for (int i = 0; i < scene.supports.size(); ++i) {
        const QPointF a = scene.supports[i].anchor;
        low = QPointF(std::min(low.x(), a.x()), std::min(low.y(), a.y()));
        high = QPointF(std::max(high.x(), a.x()), std::max(high.y(), a.y()));
        members.append(i);
    }
    // A little room around the outermost supports, so that none sits on its area's outline.
    const QRectF all(low - QPointF(4, 4), high + QPointF(4, 4));

    for (Leaf leaf : Partition(scene, options).run(all, members)) {
        // The halves the drawing was cut into may be mostly empty: a sheet shows the part its
        // supports take, as large as it then fits. The part lies within its half, so areas
        // still never overlap.
        const QRectF tight = tightArea(scene, leaf);
        if (!leaf.shared && tight != leaf.area
            && fits(scene, leaf.members, frameFor(tight, options)))
            leaf.area = tight;
        const DetailFrame frame = frameFor(leaf.area, options);
        DetailSheet sheet;
        sheet.name = detailName(nextName++);
        sheet.area = leaf.area;
        for (int index : leaf.members)
            sheet.supports.append(scene.supports[index].number);
        sheet.figure = sheetFigure(scene, leaf, frame);
        if (decorate)
            decorate(sheet.figure, frame);
        out.sheets.append(std::move(sheet));
    }
    outlineAreas(out.overview, out.sheets, width);
    return out;
}

} // namespace tavolune::report
