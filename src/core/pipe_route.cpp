/*
 * Turns the pipe saddles among a room's supports into a polyline of room points.
 * orderedPipeSupports filters and sorts the saddles. buildPipeRoute walks each consecutive pair:
 * it adds an optional bend at the first saddle's axis height, then the second saddle's plan
 * position at that same height, then a vertical step to the second saddle's own height. addPoint
 * drops any point within kTolerance of the previous one on all three axes, so a leg that needs no
 * bend or no height change adds nothing.
 */
#include "core/pipe_route.h"

#include <algorithm>
#include <cmath>

namespace tavolune {

namespace {

// Millimetres. A coordinate difference below this counts as zero, both when deciding on a bend and
// when merging repeated points.
constexpr double kTolerance = 0.01;

double sign(double v)
{
    return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0);
}

void addPoint(QList<PipeRoutePoint> &route, const PipeRoutePoint &point)
{
    if (!route.isEmpty()) {
        const PipeRoutePoint &last = route.constLast();
        if (std::abs(point.x - last.x) < kTolerance && std::abs(point.y - last.y) < kTolerance
            && std::abs(point.z - last.z) < kTolerance)
            return;
    }
    route.append(point);
}

} // namespace

QList<SupportPlacement> orderedPipeSupports(const QList<SupportPlacement> &supports)
{
    // Each saddle is paired with its lower-cased label once, so the comparator compares ready-made
    // keys.
    QList<std::pair<QString, SupportPlacement>> keyed;
    for (const SupportPlacement &s : supports) {
        if (s.isPipeSaddle())
            keyed.append({s.label.toLower(), s});
    }
    // QString's operator< compares UTF-16 code units: plain character-code order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        if (a.second.routeOrder != b.second.routeOrder)
            return a.second.routeOrder < b.second.routeOrder;
        return a.first < b.first;
    });
    QList<SupportPlacement> ordered;
    ordered.reserve(keyed.size());
    for (auto &entry : keyed)
        ordered.append(std::move(entry.second));
    return ordered;
}

QList<PipeRoutePoint> buildPipeRoute(const QList<SupportPlacement> &supports, PipeRouteMode mode)
{
    const QList<SupportPlacement> s = orderedPipeSupports(supports);
    QList<PipeRoutePoint> route;
    if (s.isEmpty())
        return route;
    addPoint(route, {s[0].xMm, s[0].yMm, s[0].pipeAxisHeightMm()});
    for (qsizetype i = 0; i + 1 < s.size(); ++i) {
        const SupportPlacement &a = s[i];
        const SupportPlacement &b = s[i + 1];
        const double dx = b.xMm - a.xMm;
        const double dy = b.yMm - a.yMm;
        const double h = a.pipeAxisHeightMm();
        // Diagonal first, then straight. Example: a at (0, 0), b at (300, −100) gives d = 100 and
        // a bend at (100, −100, h); the leg then runs straight along x to (300, −100).
        if (mode == PipeRouteMode::fortyFive) {
            const double d = std::min(std::abs(dx), std::abs(dy));
            if (d > kTolerance)
                addPoint(route, {a.xMm + sign(dx) * d, a.yMm + sign(dy) * d, h});
        } else if (std::abs(dx) > kTolerance && std::abs(dy) > kTolerance) {
            addPoint(route, {b.xMm, a.yMm, h});
        }
        addPoint(route, {b.xMm, b.yMm, h});
        // The height change happens at b. It is dropped when both saddles share an axis height.
        addPoint(route, {b.xMm, b.yMm, b.pipeAxisHeightMm()});
    }
    return route;
}

} // namespace tavolune
