#include "tests/support/demo_data.h"

namespace tavolune::testing {

Project demoProject()
{
    Project p;
    p.id = QStringLiteral("demo-project");
    p.name = QStringLiteral("Atelier A");
    p.reference = QStringLiteral("DEMO-001");
    p.site = QStringLiteral("Zone 04");
    p.author = QStringLiteral("Camille Martin");
    p.revision = QStringLiteral("A");
    p.status = QStringLiteral("draft");
    return p;
}

Room demoRoom()
{
    return Room(QStringLiteral("demo-room"), QStringLiteral("demo-project"),
                QStringLiteral("Local 01"), 8000, 6000, 3500);
}

namespace {

SupportPlacement demoSupport(const char *id, const QString &label, MountSurface surface, double x,
                             double y, double z, double length, double width, double thickness,
                             double holeDiameter, double spacingX, double spacingY,
                             const QString &model, const QString &notes)
{
    SupportPlacement s;
    s.id = QString::fromLatin1(id);
    s.roomId = QStringLiteral("demo-room");
    s.label = label;
    s.surface = surface;
    s.xMm = x;
    s.yMm = y;
    s.zMm = z;
    s.plateLengthMm = length;
    s.plateWidthMm = width;
    s.plateThicknessMm = thickness;
    s.holeCount = 4;
    s.holeDiameterMm = holeDiameter;
    s.spacingXmm = spacingX;
    s.spacingYmm = spacingY;
    s.model = model;
    s.notes = notes;
    return s;
}

} // namespace

QList<SupportPlacement> demoSupports()
{
    return {
        demoSupport("demo-support-1", QStringLiteral("Console pompe"), MountSurface::floor, 1800,
                    1300, 0, 240, 160, 12, 14, 180, 100, QStringLiteral("Platine standard"),
                    QStringLiteral("Contrôler le dégagement avant perçage.")),
        demoSupport("demo-support-2", QStringLiteral("Support chemin de câbles"),
                    MountSurface::yMax, 4200, 6000, 2100, 300, 180, 10, 12, 220, 110,
                    QStringLiteral("Support sur mesure"), QString()),
        demoSupport("demo-support-3", QStringLiteral("Suspente instrumentation"),
                    MountSurface::ceiling, 6400, 3900, 3500, 180, 120, 8, 10, 120, 70,
                    QStringLiteral("Platine standard"), QString()),
    };
}

} // namespace tavolune::testing
