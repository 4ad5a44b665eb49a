/*
 * Builds the demonstration records in memory: one project, its room and three supports, linked by
 * the fixed ids kProjectId and kRoomId so that the room names the project and each support names
 * the room. The helper support fills only the fields the seed sets and leaves every other field at
 * the record's defaults. Nothing here touches storage; each call returns fresh values.
 */
#include "core/demo_records.h"

namespace tavolune::demo {

namespace {

// Both the project's id and the room's project id come from this constant, which keeps the room
// attached to the project; each support's room id comes from kRoomId the same way.
const QString kProjectId = QStringLiteral("demo-project");
const QString kRoomId = QStringLiteral("demo-room");

// Only what the seed writes: rotation, kind, heights and route order keep the record's defaults.
SupportPlacement support(const char *id, const QString &label, MountSurface surface, double x,
                         double y, double z, double length, double width, double thickness,
                         double holeDiameter, double spacingX, double spacingY,
                         const QString &model, const QString &notes)
{
    SupportPlacement s;
    s.id = QString::fromLatin1(id);
    s.roomId = kRoomId;
    s.label = label;
    s.surface = surface;
    s.xMm = x;
    s.yMm = y;
    s.zMm = z;
    s.plateLengthMm = length;
    s.plateWidthMm = width;
    s.plateThicknessMm = thickness;
    // Each demo support has four holes; with both spacings nonzero, supportHoleCenters lays them
    // out as two rows of two.
    s.holeCount = 4;
    s.holeDiameterMm = holeDiameter;
    s.spacingXmm = spacingX;
    s.spacingYmm = spacingY;
    s.model = model;
    s.notes = notes;
    return s;
}

} // namespace

Project project()
{
    Project p;
    p.id = kProjectId;
    p.name = QStringLiteral("Atelier A");
    p.reference = QStringLiteral("DEMO-001");
    p.site = QStringLiteral("Zone 04");
    p.author = QStringLiteral("Camille Martin");
    p.revision = QStringLiteral("A");
    p.status = QStringLiteral("draft");
    p.unit = MeasureUnit::mm;
    p.isDemo = true;
    return p;
}

Room room()
{
    return Room(kRoomId, kProjectId, QStringLiteral("Local 01"), 8000, 6000, 3500);
}

QList<SupportPlacement> supports()
{
    // The second support sits at y 6000 on the yMax wall and the third at z 3500 on the ceiling,
    // the same numbers the room is built with.
    return {
        support("demo-support-1", QStringLiteral("Console pompe"), MountSurface::floor, 1800, 1300,
                0, 240, 160, 12, 14, 180, 100, QStringLiteral("Platine standard"),
                QStringLiteral("Contrôler le dégagement avant perçage.")),
        support("demo-support-2", QStringLiteral("Support chemin de câbles"), MountSurface::yMax,
                4200, 6000, 2100, 300, 180, 10, 12, 220, 110, QStringLiteral("Support sur mesure"),
                QString()),
        support("demo-support-3", QStringLiteral("Suspente instrumentation"), MountSurface::ceiling,
                6400, 3900, 3500, 180, 120, 8, 10, 120, 70, QStringLiteral("Platine standard"),
                QString()),
    };
}

} // namespace tavolune::demo
