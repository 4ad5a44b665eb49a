/*
 * Builds a room's supports the same way on every run: each index in turn takes the next of the six
 * surfaces, gets random coordinates, then is pinned to that surface's plane, with a random plate
 * size and a rotation of 0, 15, 30 or 45 degrees.
 */
#pragma once

#include "core/enums.h"
#include "core/room.h"
#include "core/support_placement.h"

#include <QList>
#include <QString>

#include <random>

namespace tavolune::bench {

// Supports spread over the six surfaces, one in ten a pipe saddle, the same for every run: the
// room the workspace benchmarks measure.
inline QList<SupportPlacement> crowdedSupports(const Room &room, int count)
{
    // Five draws per support, always in the same order, so changing that order changes every later
    // support.
    std::mt19937 random(20261217);
    // Shares of 0.02 to 0.98 keep supports off the edges: a 40000 mm length gives x from 800 to
    // 39200.
    std::uniform_real_distribution<double> share(0.02, 0.98);
    // A count of 10000 gives five digits, labels S-00001 to S-10000, which sort as text.
    const int labelDigits = int(QString::number(count).size());
    QList<SupportPlacement> supports;
    supports.reserve(count);
    int saddles = 0;
    for (int i = 0; i < count; ++i) {
        SupportPlacement s;
        s.id = QStringLiteral("support-bench-%1").arg(i);
        s.roomId = room.id;
        s.label = QStringLiteral("S-%1").arg(i + 1, labelDigits, 10, QLatin1Char('0'));
        s.surface = allMountSurfaces()[i % 6];
        s.xMm = share(random) * room.lengthMm;
        s.yMm = share(random) * room.widthMm;
        s.zMm = share(random) * room.heightMm;
        // All three coordinates are drawn before this switch, so the sequence of draws does not
        // depend on the surface.
        switch (s.surface) {
        case MountSurface::floor:
            s.zMm = 0;
            break;
        case MountSurface::ceiling:
            s.zMm = room.heightMm;
            break;
        case MountSurface::xMin:
            s.xMm = 0;
            break;
        case MountSurface::xMax:
            s.xMm = room.lengthMm;
            break;
        case MountSurface::yMin:
            s.yMm = 0;
            break;
        case MountSurface::yMax:
            s.yMm = room.widthMm;
            break;
        }
        s.plateLengthMm = 200 + 100 * share(random);
        s.plateWidthMm = 120 + 80 * share(random);
        s.rotationDeg = (i % 4) * 15;
        if (i % 10 == 0) {
            s.kind = SupportKind::pipeSaddle;
            s.supportHeightMm = 600;
            s.pipeDiameterMm = 114.3;
            // Saddles are numbered along the route in index order: i = 0 gets 1, i = 10 gets 2.
            s.routeOrder = ++saddles;
        }
        supports.append(s);
    }
    return supports;
}

} // namespace tavolune::bench
