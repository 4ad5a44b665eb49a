#pragma once

#include "core/project.h"
#include "core/room.h"
#include "core/support_placement.h"
#include "tests/support/demo_data.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavolune::testing {

SupportPlacement plate(const QString &label, MountSurface surface, double x, double y, double z);
SupportPlacement pipeSaddle(const QString &label, double x, double y, double z, int routeOrder);
// count supports spread over the room's six surfaces, a third of them pipe saddles.
QList<SupportPlacement> manySupports(const Room &room, int count);

// Runs a poppler tool on PDF bytes; answers its standard output.
QString popplerOutput(const QString &tool, const QStringList &arguments, const QByteArray &pdf);
QString pdfText(const QByteArray &pdf);
int pdfPageCount(const QByteArray &pdf);

// Waits for a future while the event loop runs (the report hands work to the interface thread).
bool waitUntilFinished(const QFuture<void> &future, int timeoutMs = 60000);
template<typename T>
bool waitUntilFinished(const QFuture<T> &future, int timeoutMs = 60000)
{
    return waitUntilFinished(QFuture<void>(future), timeoutMs);
}

} // namespace tavolune::testing
