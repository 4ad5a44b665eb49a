/*
 * Holds geometry and text helpers for drawing the pipe route: a path through the projected points
 * with rounded bends, the mean saddle diameter and a stroke width derived from it and the zoom,
 * the caption text, and where that caption sits beside the longest leg. The helpers share no
 * state; caption placement counts kPipeCasingExtra, the same margin the casing stroke adds to the
 * width.
 */
#include "technical_view/pipe_route_drawing.h"

#include "core/room.h"
#include "core/support_placement.h"
#include "l10n/strings.h"
#include "technical_view/room_drawing.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace tavolune {

QPainterPath roundedPipePath(const QList<QPointF> &points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    // Only interior points are bends: each is replaced by a line to a point r before it and a
    // quadratic curve, with the bend as control point, to a point r after it.
    for (int i = 1; i + 1 < points.size(); ++i) {
        const QPointF &corner = points[i];
        const QPointF toPrevious = points[i - 1] - corner;
        const QPointF toNext = points[i + 1] - corner;
        const double a = std::hypot(toPrevious.x(), toPrevious.y());
        const double b = std::hypot(toNext.x(), toNext.y());
        // Legs under half a pixel keep a sharp corner, which avoids dividing by a length near
        // zero. Example: legs of 40 and 100 px give r = min(8.8, 12) = 8.8.
        if (a >= 0.5 && b >= 0.5) {
            const double r = std::min(std::min(a, b) * 0.22, 12.0);
            path.lineTo(corner + toPrevious * (r / a));
            path.quadTo(corner, corner + toNext * (r / b));
        } else {
            path.lineTo(corner);
        }
    }
    // A single point yields a path with only its moveTo.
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
    // Example: 100 mm mean diameter, a 5000 by 4000 mm room, a 600 px shorter side and zoom 1 give
    // 100 / 5000 * 600 * 2.8 = 33.6, clamped to 18.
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

std::optional<QPointF> pipeCaptionTopLeft(const QList<QPointF> &points, double strokeWidth,
                                          QSizeF captionSize, const QRectF &bounds)
{
    // longest stays -1 with fewer than two points; with the strict comparison the first of equal
    // legs is kept.
    int longest = -1;
    double longestLength = 0;
    for (int i = 1; i < points.size(); ++i) {
        const double length = QLineF(points[i - 1], points[i]).length();
        if (length > longestLength) {
            longestLength = length;
            longest = i;
        }
    }
    // A caption longer than every leg would sit across a bend, where it hides the route's shape.
    if (longest < 0 || longestLength < std::min(captionSize.width(), 40.0))
        return std::nullopt;
    const QPointF a = points[longest - 1];
    const QPointF b = points[longest];
    const QPointF mid = (a + b) / 2;
    const QPointF along = (b - a) / longestLength;
    // The normal that points up the screen (or left on a vertical leg): captions read above a
    // horizontal pipe and beside a vertical one.
    QPointF normal(along.y(), -along.x());
    // Rotating the leg's direction by a quarter turn and flipping it gives up the screen:
    // left-to-right (1,0) keeps (0,-1), right-to-left (-1,0) flips (0,1) to (0,-1), and downward
    // (0,1) flips (1,0) to (-1,0).
    if (normal.y() > 0 || (qFuzzyIsNull(normal.y()) && normal.x() > 0))
        normal = -normal;
    const double clearance = strokeWidth / 2 + kPipeCasingExtra + 4;
    // The caption's box touches the stroke's offset line with its nearest corner: its centre
    // moves out by the box's half extent along the normal.
    const double halfExtent = std::abs(normal.x()) * captionSize.width() / 2
                              + std::abs(normal.y()) * captionSize.height() / 2;
    const QPointF centre = mid + normal * (clearance + halfExtent);
    QPointF topLeft = centre - QPointF(captionSize.width() / 2, captionSize.height() / 2);
    if (!bounds.isEmpty()) {
        // The max keeps the left edge when the caption is wider than bounds, so clamp never gets a
        // lower limit above its upper one; the same holds for the top edge.
        topLeft.setX(std::clamp(topLeft.x(), bounds.left(),
                                std::max(bounds.left(), bounds.right() - captionSize.width())));
        topLeft.setY(std::clamp(topLeft.y(), bounds.top(),
                                std::max(bounds.top(), bounds.bottom() - captionSize.height())));
    }
    return topLeft;
}

} // namespace tavolune
