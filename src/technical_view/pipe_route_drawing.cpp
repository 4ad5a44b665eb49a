#include "technical_view/pipe_route_drawing.h"

#include "core/room.h"
#include "core/support_placement.h"
#include "l10n/strings.h"
#include "technical_view/room_drawing.h"

#include <algorithm>
#include <cmath>

namespace tavolune {

QPainterPath roundedPipePath(const QList<QPointF> &points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    for (int i = 1; i + 1 < points.size(); ++i) {
        const QPointF &corner = points[i];
        const QPointF toPrevious = points[i - 1] - corner;
        const QPointF toNext = points[i + 1] - corner;
        const double a = std::hypot(toPrevious.x(), toPrevious.y());
        const double b = std::hypot(toNext.x(), toNext.y());
        if (a >= 0.5 && b >= 0.5) {
            const double r = std::min(std::min(a, b) * 0.22, 12.0);
            path.lineTo(corner + toPrevious * (r / a));
            path.quadTo(corner, corner + toNext * (r / b));
        } else {
            path.lineTo(corner);
        }
    }
    if (points.size() > 1)
        path.lineTo(points.last());
    return path;
}

double meanPipeDiameter(const QList<SupportPlacement> &saddles)
{
    if (saddles.isEmpty())
        return 0;
    double sum = 0;
    for (const SupportPlacement &s : saddles)
        sum += s.pipeDiameterMm;
    return sum / saddles.size();
}

double pipeRouteWidth(double meanDiameterMm, const Room &room, QSizeF canvasSize, double zoom)
{
    const double shorterSide = std::min(canvasSize.width(), canvasSize.height());
    const double w
        = meanDiameterMm / std::max(room.lengthMm, room.widthMm) * shorterSide * zoom * 2.8;
    return std::clamp(w, 5.0, 18.0);
}

QString pipeRouteCaption(const Strings &strings, double meanDiameterMm, MeasureUnit unit,
                         PipeRouteMode mode)
{
    const QString title = strings(QStringLiteral("pipeRouteHeading"));
    const QString angle
        = mode == PipeRouteMode::fortyFive ? QStringLiteral("45") : QStringLiteral("90");
    return title + QStringLiteral(" · Ø ") + measurementText(unit, meanDiameterMm)
           + QStringLiteral(" · ") + angle + QStringLiteral("°");
}

} // namespace tavolune
