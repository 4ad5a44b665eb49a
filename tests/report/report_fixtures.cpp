/*
 * Builds support placements for the report tests and reads finished report PDFs back through
 * poppler's command-line tools. plate fills a support with a fixed 200 by 150 mm plate, pipeSaddle
 * starts from a floor plate and adds the saddle fields, and manySupports spreads a given number of
 * them over the room with a fixed pattern. popplerOutput writes the PDF bytes to a temporary file,
 * runs the tool on it and returns its standard output, which pdfText and pdfPageCount build on.
 * waitUntilFinished polls a future while QTest keeps the event loop running.
 */
#include "tests/report/report_fixtures.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace tavolune::testing {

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
    const QList<MountSurface> &surfaces = allMountSurfaces();
    for (int i = 0; i < count; ++i) {
        const MountSurface surface = surfaces[i % surfaces.size()];
        // Positions step by 137, 91 and 53 mm per index and wrap with fmod inside the room, so the
        // same count always gives the same layout: i = 10 in a room 1000 mm long gives x = 1370
        // mod 1000 = 370.
        const double x = std::fmod(137.0 * i, room.lengthMm);
        const double y = std::fmod(91.0 * i, room.widthMm);
        double z = std::fmod(53.0 * i, room.heightMm);
        // Every third support (i = 0, 3, 6, …) is a pipe saddle on the floor at z 0 with route
        // order i, and the rest are plates on the cycled surface.
        SupportPlacement s = i % 3 == 0
                                 ? pipeSaddle(QStringLiteral("S%1").arg(i + 1), x, y, 0, i)
                                 : plate(QStringLiteral("Platine %1").arg(i + 1), surface, x, y, z);
        if (surface == MountSurface::floor)
            z = 0;
        // Rotation advances 15 degrees per index and wraps at 360, so i = 25 gives 15.
        s.rotationDeg = (i * 15) % 360;
        // Only every fourth support gets a note, so lists mix supports that have notes with
        // supports that have none.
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
    // A failed open or a short write returns an empty string, the same result as a tool that fails
    // or times out.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return QString();
    file.close();
    QProcess process;
    // pdftotext gets "-" after the path so it prints the text instead of writing a file beside the
    // PDF; other tools get the path alone.
    process.start(tool,
                  QStringList(arguments)
                      << path
                      << (tool == QLatin1String("pdftotext") ? QStringList{"-"} : QStringList()));
    // A tool still running after 60 s yields an empty string rather than partial output.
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
    // Returns -1 when no "Pages:" line is found, which also covers the empty string from any
    // failure in popplerOutput.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

bool waitUntilFinished(const QFuture<void> &future, int timeoutMs)
{
    // qWaitFor processes events between checks, so work queued to this thread can still finish; it
    // returns false on timeout.
    return QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs);
}

} // namespace tavolune::testing
