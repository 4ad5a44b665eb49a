#include "services/exports/plan_dxf.h"

#include "core/hole_layout.h"
#include "core/pipe_route.h"
#include "core/room.h"
#include "core/support_placement.h"
#include "services/exports/dxf_writer.h"
#include "services/report/figure_colors.h"
#include "services/report/report_text.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavolune::exports {

namespace {

using HAlign = DxfWriter::HAlign;
using VAlign = DxfWriter::VAlign;

const QColor kLabelColor(0x17, 0x2c, 0x3c); // the report's marker numbers

QPointF turned(QPointF p, double degrees)
{
    const double theta = degrees * std::numbers::pi / 180;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    return {p.x() * c - p.y() * s, p.x() * s + p.y() * c};
}

// Collects what is drawn, with the drawing's extents for the reader's first view.
class PlanDrawing
{
public:
    PlanDrawing(const Room &room, double textHeight)
        : m_room(room)
        , m_textHeight(textHeight)
    {}

    DxfWriter writer;

    QPointF survey(QPointF plan) const { return m_room.toSurvey(plan.x(), plan.y()); }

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
    void text(const char *layer, QPointF at, double height, const QString &text, HAlign h, VAlign v)
    {
        // CAD programs drop or refuse a text entity with nothing to show.
        if (text.trimmed().isEmpty())
            return;
        // Roughly the width of a sans-serif line, enough for the initial view.
        const double w = 0.6 * height * text.size();
        const double left = h == HAlign::left     ? at.x()
                            : h == HAlign::centre ? at.x() - w / 2
                                                  : at.x() - w;
        const double bottom = v == VAlign::middle ? at.y() - height / 2
                              : v == VAlign::top  ? at.y() - height
                                                  : at.y();
        grow({left, bottom});
        grow({left + w, bottom + height});
        writer.text(QLatin1String(layer), at, height, text, h, v);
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
    QRectF m_extents; // top is the lowest y, bottom the highest: the plan's y points up
    bool m_any = false;
};

void roomAndDimensions(PlanDrawing &d, const Room &room)
{
    const double L = room.lengthMm;
    const double W = room.widthMm;
    d.polyline(kWallLayer, {d.survey({0, 0}), d.survey({L, 0}), d.survey({L, W}), d.survey({0, W})},
               true);

    // In survey coordinates the room always spans (0, 0) to (U, V).
    const double U = room.swapXY ? W : L;
    const double V = room.swapXY ? L : W;
    const double h = d.textHeight();
    const double below = -3 * h;
    d.line(kDimensionLayer, {0, below}, {U, below});
    d.line(kDimensionLayer, {0, below - h / 2}, {0, below + h / 2});
    d.line(kDimensionLayer, {U, below - h / 2}, {U, below + h / 2});
    d.text(kDimensionLayer, {U / 2, below + h / 3}, h,
           QStringLiteral("X : ") + report::shortNumber(U) + QStringLiteral(" mm"), HAlign::centre,
           VAlign::bottom);
    const double left = -3 * h;
    d.line(kDimensionLayer, {left, 0}, {left, V});
    d.line(kDimensionLayer, {left - h / 2, 0}, {left + h / 2, 0});
    d.line(kDimensionLayer, {left - h / 2, V}, {left + h / 2, V});
    d.text(kDimensionLayer, {left - h / 2, V / 2}, h,
           QStringLiteral("Y : ") + report::shortNumber(V) + QStringLiteral(" mm"), HAlign::right,
           VAlign::middle);
    d.circle(kDimensionLayer, {0, 0}, h / 4);
    d.text(kDimensionLayer, {-h / 3, -h / 3}, h, QStringLiteral("O"), HAlign::right, VAlign::top);
}

void pipeRoute(PlanDrawing &d, const QList<SupportPlacement> &supports, PipeRouteMode mode)
{
    if (orderedPipeSupports(supports).size() < 2)
        return;
    QList<QPointF> points;
    for (const PipeRoutePoint &p : buildPipeRoute(supports, mode)) {
        const QPointF q = d.survey({p.x, p.y});
        if (points.isEmpty() || points.last() != q)
            points.append(q);
    }
    if (points.size() >= 2)
        d.polyline(kPipeLayer, points, false);
}

void plate(PlanDrawing &d, const SupportPlacement &s, int number)
{
    const char *layer = s.surface == MountSurface::ceiling ? kCeilingLayer : kFloorLayer;
    const QPointF centre = d.survey({s.xMm, s.yMm});
    QList<QPointF> outline;
    double reach = 0;
    for (const QPointF &corner : plateCorners(s)) {
        outline.append(d.survey(corner));
        reach = std::max(reach, std::abs(outline.last().x() - centre.x()));
    }
    d.polyline(layer, outline, true);
    if (s.holeDiameterMm > 0) {
        for (const QPointF &hole : supportHoleCenters(s)) {
            const QPointF plan = QPointF(s.xMm, s.yMm) + turned(hole, s.rotationDeg);
            d.circle(layer, d.survey(plan), s.holeDiameterMm / 2);
        }
    }
    // Beside the plate rather than over it, so the holes stay readable.
    const double h = d.textHeight();
    const QString digits = QString::number(number);
    const QPointF numberAt = centre + QPointF(reach + h / 2, 0);
    d.text(kTextLayer, numberAt, h, digits, HAlign::left, VAlign::middle);
    d.text(kTextLayer, numberAt + QPointF(0.7 * h * digits.size() + h / 2, 0), h * 0.8, s.label,
           HAlign::left, VAlign::middle);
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
    // The plate seen from above: its width across the wall once turned, its thickness inward.
    const double theta = s.rotationDeg * std::numbers::pi / 180;
    const double half = std::abs(s.plateLengthMm / 2 * std::cos(theta))
                        + std::abs(s.plateWidthMm / 2 * std::sin(theta));
    const double t = s.plateThicknessMm;
    d.polyline(kWallLayer,
               {d.survey(onWall - along * half), d.survey(onWall + along * half),
                d.survey(onWall + along * half + inward * t),
                d.survey(onWall - along * half + inward * t)},
               true);
    // A triangle pointing into the room, big enough to be seen at the scale of the plan.
    const double h = d.textHeight();
    const double m = std::max(h, t);
    d.polyline(kWallLayer,
               {d.survey(onWall - along * (m / 2)), d.survey(onWall + along * (m / 2)),
                d.survey(onWall + inward * m)},
               true);
    const QString digits = QString::number(number);
    const QPointF numberAt = d.survey(onWall + inward * (m + h));
    d.text(kTextLayer, numberAt, h, digits, HAlign::centre, VAlign::middle);
    // The label reads into the room: leftwards from a wall on the drawing's right-hand side.
    const double step = 0.35 * h * digits.size() + h / 2;
    const bool leftwards = (d.survey(onWall + inward) - d.survey(onWall)).x() < -0.5;
    d.text(kTextLayer, numberAt + QPointF(leftwards ? -step : step, 0), h * 0.8, s.label,
           leftwards ? HAlign::right : HAlign::left, VAlign::middle);
}

} // namespace

QList<QPointF> plateCorners(const SupportPlacement &support)
{
    const double hl = support.plateLengthMm / 2;
    const double hw = support.plateWidthMm / 2;
    const QPointF c(support.xMm, support.yMm);
    QList<QPointF> corners;
    for (const QPointF &p :
         {QPointF(-hl, -hw), QPointF(hl, -hw), QPointF(hl, hw), QPointF(-hl, hw)})
        corners.append(c + turned(p, support.rotationDeg));
    return corners;
}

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
    d.writer.addLayer(QLatin1String(kDimensionLayer), report::kRoomLine);
    d.writer.addLayer(QLatin1String(kTextLayer), kLabelColor);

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
