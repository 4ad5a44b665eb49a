#include "services/exports/plan_dxf.h"

#include "core/pipe_route.h"
#include "core/plate_geometry.h"
#include "core/room.h"
#include "core/support_placement.h"
#include "services/exports/dxf_writer.h"
#include "services/report/figure_colors.h"
#include "services/report/report_text.h"

#include <QRectF>

#include <algorithm>
#include <cmath>

namespace tavolune::exports {

namespace {

// Where a text sits relative to the point it is placed by.
enum class HAlign { left, centre, right };
enum class VAlign { bottom, middle, top };

// How wide a text of the given height comes out in the readers we know of. Their fonts differ
// (AutoCAD's txt, LibreCAD's own, whatever ezdxf or LibreOffice substitutes), so the widths are
// those of the widest of them, DejaVu Sans, whose capitals stand as tall as the text height: a
// label placed before a number then ends short of it rather than over it.
double textWidth(const QString &text, double height)
{
    static const QString narrow = QStringLiteral("iIjl.,;:'!|");
    static const QString medium = QStringLiteral("frt()[]-");
    double em = 0;
    for (const QChar c : text) {
        if (c == u' ')
            em += 0.45;
        else if (narrow.contains(c))
            em += 0.42;
        else if (medium.contains(c))
            em += 0.62;
        else if (c == u'W' || c == u'm' || c == u'@')
            em += 1.38;
        else if (c == u'M' || c == u'w')
            em += 1.2;
        else if (c.isUpper())
            em += 1.08;
        else if (c.isLetterOrNumber() || c.isPunct())
            em += 0.9;
        else // symbols, drawn from whichever font has them
            em += 1.4;
    }
    return em * height;
}

// Collects what is drawn, with the drawing's extents for the reader's first view. The drawing's
// frame is the survey frame when that is the plan turned; when the survey frame is the plan's
// mirror image (its axes swapped, or measured from a corner that flips one of them), the drawing
// keeps the plan's own axes, so it lies over the report's top view and the architect's plan, and
// only shifts it to keep the survey origin at (0, 0).
class PlanDrawing
{
public:
    PlanDrawing(const Room &room, double textHeight)
        : m_room(room)
        , m_textHeight(textHeight)
        , m_origin(room.fromSurvey(0, 0))
    {
        const QPointF o = room.toSurvey(m_origin.x(), m_origin.y());
        const QPointF ex = room.toSurvey(m_origin.x() + 1, m_origin.y()) - o;
        const QPointF ey = room.toSurvey(m_origin.x(), m_origin.y() + 1) - o;
        m_followsPlan = ex.x() * ey.y() - ex.y() * ey.x() < 0;
    }

    DxfWriter writer;

    // A point of the room's plan in the drawing.
    QPointF at(QPointF plan) const
    {
        return m_followsPlan ? plan - m_origin : m_room.toSurvey(plan.x(), plan.y());
    }
    bool followsPlan() const { return m_followsPlan; }
    // The survey axis that runs along the drawing's x axis ("X" or "Y").
    QString horizontalAxis() const
    {
        return !m_followsPlan || !m_room.swapXY ? QStringLiteral("X") : QStringLiteral("Y");
    }

    void polyline(const char *layer, const QList<QPointF> &points, bool closed)
    {
        for (const QPointF &p : points)
            grow(p);
        writer.polyline(QLatin1String(layer), points, closed);
    }
    void line(const char *layer, QPointF a, QPointF b)
    {
        grow(a);
        grow(b);
        writer.line(QLatin1String(layer), a, b);
    }
    void circle(const char *layer, QPointF c, double r)
    {
        grow(c - QPointF(r, r));
        grow(c + QPointF(r, r));
        writer.circle(QLatin1String(layer), c, r);
    }
    // A horizontal text placed by the given point of its box; returns the box (left, bottom,
    // width, height in the drawing's y-up sense).
    QRectF text(const char *layer, QPointF anchor, double height, const QString &text, HAlign h,
                VAlign v)
    {
        // CAD programs drop or refuse a text entity with nothing to show.
        if (text.trimmed().isEmpty())
            return QRectF(anchor, QSizeF(0, 0));
        const double w = textWidth(text, height);
        const double left = h == HAlign::left     ? anchor.x()
                            : h == HAlign::centre ? anchor.x() - w / 2
                                                  : anchor.x() - w;
        const double bottom = v == VAlign::middle ? anchor.y() - height / 2
                              : v == VAlign::top  ? anchor.y() - height
                                                  : anchor.y();
        grow({left, bottom});
        grow({left + w, bottom + height});
        writer.text(QLatin1String(layer), {left, bottom}, height, text);
        return QRectF(left, bottom, w, height);
    }
    // A text turned a quarter counter-clockwise, centred along x = anchor.x() - its height and
    // reading upwards, its glyphs to the left of that line.
    void upwardText(const char *layer, QPointF anchor, double height, const QString &text)
    {
        const double w = textWidth(text, height);
        grow({anchor.x() - height, anchor.y() - w / 2});
        grow({anchor.x(), anchor.y() + w / 2});
        writer.text(QLatin1String(layer), {anchor.x(), anchor.y() - w / 2}, height, text, 90);
    }

    double textHeight() const { return m_textHeight; }
    QRectF extents() const { return m_extents; }

private:
    void grow(QPointF p)
    {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return;
        if (!m_any) {
            m_extents = QRectF(p, QSizeF(0, 0));
            m_any = true;
            return;
        }
        m_extents.setLeft(std::min(m_extents.left(), p.x()));
        m_extents.setRight(std::max(m_extents.right(), p.x()));
        m_extents.setTop(std::min(m_extents.top(), p.y()));
        m_extents.setBottom(std::max(m_extents.bottom(), p.y()));
    }

    const Room &m_room;
    double m_textHeight;
    QPointF m_origin; // the survey origin in plan coordinates
    bool m_followsPlan = false;
    QRectF m_extents; // top is the lowest y, bottom the highest: the plan's y points up
    bool m_any = false;
};

// The room's outline in the drawing, as its lowest and highest corners.
QRectF roomBounds(const PlanDrawing &d, const Room &room)
{
    const QPointF a = d.at({0, 0});
    const QPointF b = d.at({room.lengthMm, room.widthMm});
    return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

// How to read survey coordinates off a drawing that keeps the plan's axes: "X = -x", "Y = y" …
QString readingOf(const Room &room, bool surveyX)
{
    const QPointF o = room.fromSurvey(0, 0);
    const QPointF alongX = room.toSurvey(o.x() + 1, o.y()) - room.toSurvey(o.x(), o.y());
    const QPointF alongY = room.toSurvey(o.x(), o.y() + 1) - room.toSurvey(o.x(), o.y());
    const double fromX = surveyX ? alongX.x() : alongX.y();
    const double fromY = surveyX ? alongY.x() : alongY.y();
    const bool horizontal = std::abs(fromX) > 0.5;
    const double sign = horizontal ? fromX : fromY;
    return QString(surveyX ? u'X' : u'Y') + QStringLiteral(" relevé = ")
           + (sign < 0 ? QStringLiteral("-") : QString())
           + (horizontal ? QStringLiteral("x") : QStringLiteral("y"))
           + QStringLiteral(" du dessin");
}

void roomAndDimensions(PlanDrawing &d, const Room &room)
{
    const double L = room.lengthMm;
    const double W = room.widthMm;
    d.polyline(kWallLayer, {d.at({0, 0}), d.at({L, 0}), d.at({L, W}), d.at({0, W})}, true);

    const QRectF r = roomBounds(d, room);
    const double h = d.textHeight();
    const QString across = d.horizontalAxis();
    const QString up = across == QLatin1String("X") ? QStringLiteral("Y") : QStringLiteral("X");
    const double below = r.top() - 3 * h;
    d.line(kDimensionLayer, {r.left(), below}, {r.right(), below});
    d.line(kDimensionLayer, {r.left(), below - h / 2}, {r.left(), below + h / 2});
    d.line(kDimensionLayer, {r.right(), below - h / 2}, {r.right(), below + h / 2});
    d.text(kDimensionLayer, {r.center().x(), below + h / 3}, h,
           across + QStringLiteral(" : ") + report::shortNumber(r.width()) + QStringLiteral(" mm"),
           HAlign::centre, VAlign::bottom);
    const double left = r.left() - 3 * h;
    d.line(kDimensionLayer, {left, r.top()}, {left, r.bottom()});
    d.line(kDimensionLayer, {left - h / 2, r.top()}, {left + h / 2, r.top()});
    d.line(kDimensionLayer, {left - h / 2, r.bottom()}, {left + h / 2, r.bottom()});
    d.upwardText(kDimensionLayer, {left - h / 3, r.center().y()}, h,
                 up + QStringLiteral(" : ") + report::shortNumber(r.height())
                     + QStringLiteral(" mm"));

    // The origin, its letter outside the room, in the corner's own quadrant.
    d.circle(kDimensionLayer, {0, 0}, h / 4);
    const bool roomRight = r.center().x() > 0;
    const bool roomAbove = r.center().y() > 0;
    d.text(kDimensionLayer, {roomRight ? -h / 3 : h / 3, roomAbove ? -h / 3 : h / 3}, h,
           QStringLiteral("O"), roomRight ? HAlign::right : HAlign::left,
           roomAbove ? VAlign::top : VAlign::bottom);

    if (d.followsPlan()) {
        // Below the dimension line, where nothing else is drawn.
        const double first = below - 2.5 * h;
        d.text(kTextLayer, {r.left(), first}, h,
               QStringLiteral("Axes du relevé en miroir du plan de la salle : ce dessin suit les "
                              "axes du plan (vue de dessus du rapport)."),
               HAlign::left, VAlign::top);
        d.text(kTextLayer, {r.left(), first - 1.6 * h}, h,
               QStringLiteral("Origine du relevé en (0, 0) ; ") + readingOf(room, true)
                   + QStringLiteral(", ") + readingOf(room, false) + QStringLiteral("."),
               HAlign::left, VAlign::top);
    }
}

void pipeRoute(PlanDrawing &d, const QList<SupportPlacement> &supports, PipeRouteMode mode)
{
    if (orderedPipeSupports(supports).size() < 2)
        return;
    QList<QPointF> points;
    for (const PipeRoutePoint &p : buildPipeRoute(supports, mode)) {
        const QPointF q = d.at({p.x, p.y});
        if (points.isEmpty() || points.last() != q)
            points.append(q);
    }
    if (points.size() >= 2)
        d.polyline(kPipeLayer, points, false);
}

void plate(PlanDrawing &d, const SupportPlacement &s, int number)
{
    const char *layer = s.surface == MountSurface::ceiling ? kCeilingLayer : kFloorLayer;
    const QPointF centre = d.at({s.xMm, s.yMm});
    QList<QPointF> outline;
    double reach = 0;
    for (const QPointF &corner : plateCorners(s)) {
        outline.append(d.at(QPointF(s.xMm, s.yMm) + corner));
        reach = std::max(reach, std::abs(outline.last().x() - centre.x()));
    }
    d.polyline(layer, outline, true);
    if (s.holeDiameterMm > 0) {
        for (const QPointF &hole : plateHoleOffsets(s))
            d.circle(layer, d.at(QPointF(s.xMm, s.yMm) + hole), s.holeDiameterMm / 2);
    }
    // Beside the plate rather than over it, so the holes stay readable.
    const double h = d.textHeight();
    const QString digits = QString::number(number);
    const QRectF numberBox = d.text(kTextLayer, centre + QPointF(reach + h / 2, 0), h, digits,
                                    HAlign::left, VAlign::middle);
    d.text(kTextLayer, {numberBox.right() + h / 2, centre.y()}, h * 0.8, s.label, HAlign::left,
           VAlign::middle);
}

void wallMarker(PlanDrawing &d, const Room &room, const SupportPlacement &s, int number)
{
    // The wall line under the support, the way into the room, and the way along the wall.
    QPointF onWall;
    QPointF inward;
    switch (s.surface) {
    case MountSurface::xMin:
        onWall = {0, s.yMm};
        inward = {1, 0};
        break;
    case MountSurface::xMax:
        onWall = {room.lengthMm, s.yMm};
        inward = {-1, 0};
        break;
    case MountSurface::yMin:
        onWall = {s.xMm, 0};
        inward = {0, 1};
        break;
    default:
        onWall = {s.xMm, room.widthMm};
        inward = {0, -1};
        break;
    }
    const QPointF along(-inward.y(), inward.x());
    // The plate seen from above: the reach of its turned outline along the wall (its surface's u
    // axis), its thickness inward.
    const PlateAxes axes = plateAxes(s.plateLengthMm, s.plateWidthMm, s.rotationDeg);
    const double half = std::abs(axes.along.x()) + std::abs(axes.across.x());
    const double t = s.plateThicknessMm;
    d.polyline(kWallLayer,
               {d.at(onWall - along * half), d.at(onWall + along * half),
                d.at(onWall + along * half + inward * t), d.at(onWall - along * half + inward * t)},
               true);
    // A triangle pointing into the room, big enough to be seen at the scale of the plan.
    const double h = d.textHeight();
    const double m = std::max(h, t);
    d.polyline(
        kWallLayer,
        {d.at(onWall - along * (m / 2)), d.at(onWall + along * (m / 2)), d.at(onWall + inward * m)},
        true);
    const QPointF numberAt = d.at(onWall + inward * (m + h));
    const QRectF numberBox
        = d.text(kTextLayer, numberAt, h, QString::number(number), HAlign::centre, VAlign::middle);
    // The label reads into the room: it ends before the number on a wall on the drawing's
    // right-hand side, and starts after it elsewhere.
    const bool leftwards = (d.at(onWall + inward) - d.at(onWall)).x() < -0.5;
    d.text(kTextLayer,
           {leftwards ? numberBox.left() - h / 2 : numberBox.right() + h / 2, numberAt.y()},
           h * 0.8, s.label, leftwards ? HAlign::right : HAlign::left, VAlign::middle);
}

} // namespace

QByteArray planDxf(const Room &room, const QList<SupportPlacement> &supports,
                   const SurfacePalette &palette, PipeRouteMode mode)
{
    // Texts readable at the plan's own scale: a sixtieth of the room's smaller side.
    const double textHeight = std::clamp(std::min(room.lengthMm, room.widthMm) / 60, 20.0, 400.0);
    PlanDrawing d(room, textHeight);
    d.writer.addLayer(QLatin1String(kFloorLayer), QColor::fromRgb(palette.floor));
    d.writer.addLayer(QLatin1String(kWallLayer), QColor::fromRgb(palette.wall));
    d.writer.addLayer(QLatin1String(kCeilingLayer), QColor::fromRgb(palette.ceiling));
    d.writer.addLayer(QLatin1String(kPipeLayer), report::kPipe);
    // Texts and dimensions in the colour that contrasts with the reader's background: a dark
    // blue of our own vanished on the dark model space most CAD programs show.
    d.writer.addLayer(QLatin1String(kDimensionLayer), std::nullopt);
    d.writer.addLayer(QLatin1String(kTextLayer), std::nullopt);

    roomAndDimensions(d, room);
    pipeRoute(d, supports, mode);
    for (int i = 0; i < supports.size(); ++i) {
        const SupportPlacement &s = supports[i];
        if (s.surface == MountSurface::floor || s.surface == MountSurface::ceiling)
            plate(d, s, i + 1);
        else
            wallMarker(d, room, s, i + 1);
    }
    const double margin = textHeight;
    return d.writer.finish(d.extents().adjusted(-margin, -margin, margin, margin));
}

} // namespace tavolune::exports
