#include "demo_rooms.h"

namespace tavolune::testing {

SupportPlacement plate(QString id, QString label, MountSurface surface, double x, double y,
                       double z, double length, double width)
{
    SupportPlacement s;
    s.id = std::move(id);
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
    SupportPlacement s
        = plate(std::move(id), std::move(label), MountSurface::floor, x, y, z, 260, 200);
    s.kind = SupportKind::pipeSaddle;
    s.pipeDiameterMm = diameter;
    s.supportHeightMm = height;
    s.routeOrder = routeOrder;
    return s;
}

Room demoRoom()
{
    return Room(QStringLiteral("demo-room"), QStringLiteral("demo-project"),
                QStringLiteral("Local 01"), 8000, 6000, 3500);
}

QList<SupportPlacement> demoSupports()
{
    auto make = [](const char *id, const char *label, MountSurface surface, double x, double y,
                   double z, double l, double w, double t, double hole, double sx, double sy) {
        SupportPlacement s
            = plate(QString::fromLatin1(id), QString::fromUtf8(label), surface, x, y, z, l, w);
        s.roomId = QStringLiteral("demo-room");
        s.plateThicknessMm = t;
        s.holeCount = 4;
        s.holeDiameterMm = hole;
        s.spacingXmm = sx;
        s.spacingYmm = sy;
        return s;
    };
    return {make("demo-support-1", "Console pompe", MountSurface::floor, 1800, 1300, 0, 240, 160,
                 12, 14, 180, 100),
            make("demo-support-2", "Support chemin de câbles", MountSurface::yMax, 4200, 6000, 2100,
                 300, 180, 10, 12, 220, 110),
            make("demo-support-3", "Suspente instrumentation", MountSurface::ceiling, 6400, 3900,
                 3500, 180, 120, 8, 10, 120, 70)};
}

Room pipeRoom()
{
    return Room(QStringLiteral("pipe-room"), QStringLiteral("pipe-project"),
                QStringLiteral("Chaufferie"), 8000, 6000, 3500);
}

QList<SupportPlacement> pipeSupports()
{
    return {
        saddle(QStringLiteral("s1"), QStringLiteral("T1"), 1200, 1000, 0, 1),
        saddle(QStringLiteral("s2"), QStringLiteral("T2"), 4200, 2600, 0, 2),
        saddle(QStringLiteral("s3"), QStringLiteral("T3"), 6500, 4800, 200, 3, 88.9, 1100),
        plate(QStringLiteral("p1"), QStringLiteral("P4"), MountSurface::xMax, 8000, 3000, 1500)};
}

} // namespace tavolune::testing
