/*
 * OpenCrowdedRoom's constructor writes a project, its room and the generated supports into a store
 * under a temporary folder, then shows a workspace screen and waits until its drawing holds every
 * support and has painted at least once. runUntil, await and quiet pump the event loop in 5 ms
 * slices rather than block, so store results and repaints can arrive. PaintCounter sits on the
 * whole application, so it counts the drawing's paints from its first, whenever that drawing is
 * built.
 */
#pragma once

// What the workspace benchmarks share: a room of 10,000 supports in a fresh store, its workspace
// open at a desktop size, painted once, and the means to wait on the event loop.

#include "app/workspace/drawing_area.h"
#include "app/workspace/workspace_screen.h"
#include "app/workspace/workspace_state.h"
#include "bench/workspace/crowded_supports.h"
#include "core/database/local_store.h"
#include "l10n/strings.h"
#include "sqlite/native_sqlite_service.h"
#include "technical_view/technical_painter.h"
#include "technical_view/technical_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>

#include <memory>
#include <type_traits>

namespace tavolune::bench {

inline constexpr int kSupportCount = 10000;
inline constexpr QSize kWindowSize(1600, 1000);

template<typename Done>
bool runUntil(Done done, int limitMs = 10000)
{
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        if (guard.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// A store call that is still running after limitMs ends the program; a void future has no result,
// so it only waits.
template<typename T>
T await(QFuture<T> future, int limitMs = 10000)
{
    if (!runUntil([&] { return future.isFinished(); }, limitMs))
        qFatal("store operation did not finish");
    if constexpr (!std::is_void_v<T>)
        return future.result();
    else
        future.waitForFinished();
}

// Lets the event loop run until nothing was asked for during a short while.
inline void quiet()
{
    QElapsedTimer quiet;
    quiet.start();
    // This always runs about 30 ms, whatever arrives meanwhile.
    while (quiet.elapsed() < 30)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class PaintCounter final : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every object's events pass through this filter, but only those of a TechnicalView count.
        if (event->type() == QEvent::Paint && qobject_cast<TechnicalView *>(watched))
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// The room in a store, and its workspace open and painted.
struct OpenCrowdedRoom
{
    // The folder is declared before the service and the store, so it outlives both.
    QTemporaryDir folder;
    std::unique_ptr<host::NativeSqliteService> sqlite;
    std::shared_ptr<LocalStore> store;
    Project project;
    Room room{QStringLiteral("room-bench"),
              QStringLiteral("project-bench"),
              QStringLiteral("Hall"),
              40000,
              24000,
              4000};
    std::unique_ptr<WorkspaceScreen> screen;
    TechnicalView *drawing = nullptr;
    PaintCounter paints;

    OpenCrowdedRoom()
    {
        sqlite = std::make_unique<host::NativeSqliteService>(folder.path());
        store = await(LocalStore::open(*sqlite));
        project.id = room.projectId;
        project.name = QStringLiteral("Banc d’essai");
        project.status = QStringLiteral("in_progress");
        await(store->createProjectWithRoom(project, room));
        await(store->replaceSupports(room.id, crowdedSupports(room, kSupportCount)));

        // The filter is installed before the screen exists, so the drawing's first paint is
        // counted.
        qApp->installEventFilter(&paints);
        WorkspaceInputs in;
        in.project = project;
        in.room = room;
        in.store = store;
        in.strings = Strings::load(QStringLiteral("fr"));
        screen = std::make_unique<WorkspaceScreen>(in, kWindowSize.width());
        screen->resize(kWindowSize);
        screen->show();
        QApplication::setActiveWindow(screen.get());
        // The screen counts as ready only once loading has ended, a desktop drawing exists, its
        // painter holds exactly kSupportCount supports, and at least one paint was counted.
        const bool ready = runUntil([&] {
            return !screen->state()->loading() && screen->desktopDrawing()
                   && screen->desktopDrawing()->drawing()->painter()
                   && screen->desktopDrawing()->drawing()->painter()->supports().size()
                          == kSupportCount
                   && paints.paints > 0;
        });
        if (!ready)
            qFatal("the workspace did not load");
        // The screen owns this pointer; it stays valid while the screen lives.
        drawing = screen->desktopDrawing()->drawing();
    }
};

} // namespace tavolune::bench
