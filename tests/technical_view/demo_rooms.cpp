/*
 * Builds the sample room and supports shared by the technical-view tests. plate fills every
 * placement field a floor or wall plate needs, and saddle builds a 260 × 200 floor plate before
 * making it a pipe saddle with a diameter, a height and a place on the route. pipeRoom and
 * pipeSupports give an 8000 × 6000 × 3500 room holding three saddles and one wall plate.
 */
#include "tests/technical_view/demo_rooms.h"

namespace tavolune::testing {

SupportPlacement plate(QString id, QString label, MountSurface surface, double x, double y,
                       double z, double length, double width)
{
    SupportPlacement s;
    s.id = std::move(id);
    // Every support made here, saddles included, gets this same room id.
    s.roomId = QStringLiteral("room");
    s.label = std::move(label);
    s.surface = surface;
    s.xMm = x;
    s.yMm = y;
    s.zMm = z;
    s.plateLengthMm = length;
    s.plateWidthMm = width;
    return s;
}

SupportPlacement saddle(QString id, QString label, double x, double y, double z, int routeOrder,
                        double diameter, double height)
{
    // The base plate is 260 × 200 whatever the header's plate defaults are; plate leaves kind at
    // the SupportPlacement default, so it is set just below.
    SupportPlacement s
        = plate(std::move(id), std::move(label), MountSurface::floor, x, y, z, 260, 200);
    s.kind = SupportKind::pipeSaddle;
    s.pipeDiameterMm = diameter;
    s.supportHeightMm = height;
    s.routeOrder = routeOrder;
    return s;
}

Room pipeRoom()
{
    return Room(QStringLiteral("pipe-room"), QStringLiteral("pipe-project"),
                QStringLiteral("Chaufferie"), 8000, 6000, 3500);
}

QList<SupportPlacement> pipeSupports()
{
    // s1 and s2 take the header defaults, a 114.3 mm pipe at 900 mm. s3 stands 200 mm up and
    // carries 88.9 mm at 1100 mm. p1 is on the xMax wall at x 8000, the room's length.
    return {
        saddle(QStringLiteral("s1"), QStringLiteral("T1"), 1200, 1000, 0, 1),
        saddle(QStringLiteral("s2"), QStringLiteral("T2"), 4200, 2600, 0, 2),
        saddle(QStringLiteral("s3"), QStringLiteral("T3"), 6500, 4800, 200, 3, 88.9, 1100),
        plate(QStringLiteral("p1"), QStringLiteral("P4"), MountSurface::xMax, 8000, 3000, 1500)};
}

} // namespace tavolune::testing
