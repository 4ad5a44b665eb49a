#include "report_fixtures.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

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

SupportPlacement plate(const QString &label, MountSurface surface, double x, double y, double z)
{
    SupportPlacement s;
    s.id = QStringLiteral("support-") + label;
    s.roomId = QStringLiteral("room");
    s.label = label;
    s.surface = surface;
    s.xMm = x;
    s.yMm = y;
    s.zMm = z;
    s.plateLengthMm = 200;
    s.plateWidthMm = 150;
    return s;
}

SupportPlacement pipeSaddle(const QString &label, double x, double y, double z, int routeOrder)
{
    SupportPlacement s = plate(label, MountSurface::floor, x, y, z);
    s.kind = SupportKind::pipeSaddle;
    s.supportHeightMm = 300;
    s.pipeDiameterMm = 100;
    s.routeOrder = routeOrder;
    return s;
}

QList<SupportPlacement> manySupports(const Room &room, int count)
{
    QList<SupportPlacement> supports;
    supports.reserve(count);
    const QList<MountSurface> surfaces = allMountSurfaces();
    for (int i = 0; i < count; ++i) {
        const MountSurface surface = surfaces[i % surfaces.size()];
        const double x = std::fmod(137.0 * i, room.lengthMm);
        const double y = std::fmod(91.0 * i, room.widthMm);
        double z = std::fmod(53.0 * i, room.heightMm);
        SupportPlacement s = i % 3 == 0
                                 ? pipeSaddle(QStringLiteral("S%1").arg(i + 1), x, y, 0, i)
                                 : plate(QStringLiteral("Platine %1").arg(i + 1), surface, x, y, z);
        if (surface == MountSurface::floor)
            z = 0;
        s.rotationDeg = (i * 15) % 360;
        s.notes = i % 4 == 0 ? QStringLiteral("Note %1").arg(i) : QString();
        supports.append(s);
    }
    return supports;
}

QString popplerOutput(const QString &tool, const QStringList &arguments, const QByteArray &pdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return QString();
    file.close();
    QProcess process;
    process.start(tool,
                  QStringList(arguments)
                      << path
                      << (tool == QLatin1String("pdftotext") ? QStringList{"-"} : QStringList()));
    if (!process.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfText(const QByteArray &pdf)
{
    return popplerOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout")}, pdf);
}

int pdfPageCount(const QByteArray &pdf)
{
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto match = pages.match(popplerOutput(QStringLiteral("pdfinfo"), {}, pdf));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

bool waitUntilFinished(const QFuture<void> &future, int timeoutMs)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs);
}

} // namespace tavolune::testing
