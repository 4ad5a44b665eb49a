/*
 * A test fixture that opens a seeded store in temporary databases, picks the demo project and its
 * first room, and builds a WorkspaceScreen over them in a real, shown window. Tests call open(),
 * or build a screen themselves and assign it to screen. After each action they call settle(),
 * which waits until the screen's WorkspaceState is neither loading nor has pending operations. The
 * storedSupports and storedSupport helpers read back through the store with await, so they check
 * what was saved and not what the screen shows. state() and settle() dereference screen, so they
 * need screen set, and screen is destroyed with whichever parent holds it.
 */
#pragma once

#include "app/editors/support_editor.h"
#include "app/widgets/notice_bar.h"
#include "app/widgets/page_stack.h"
#include "app/widgets/progress_indicator.h"
#include "app/widgets/segmented_selector.h"
#include "app/workspace/compact_drawing_area.h"
#include "app/workspace/details_sheet.h"
#include "app/workspace/drawing_area.h"
#include "app/workspace/drawing_toolbar.h"
#include "app/workspace/inspector.h"
#include "app/workspace/rotation_editor.h"
#include "app/workspace/support_list_model.h"
#include "app/workspace/support_list_panel.h"
#include "app/workspace/workspace_screen.h"
#include "app/workspace/workspace_state.h"
#include "app/workspace/workspace_title_bar.h"
#include "core/database/local_store.h"
#include "platform/file_chooser_service.h"
#include "platform/platform_registry.h"
#include "technical_view/technical_view.h"
#include "tests/support/test_support.h"
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QPromise>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>

namespace tavolune::testing {

// The seeded store in a temporary folder, and the workspace of its demonstration room.
class WorkspaceScreenTest : public ::testing::Test
{
protected:
    // If several projects are marked isDemo, the last one wins. The tests depend on the first room
    // being named "Local 01".
    void SetUp() override
    {
        store = dbs.openStore();
        for (const Project &p : await(store->projects())) {
            if (p.isDemo)
                project = p;
        }
        const QList<Room> rooms = await(store->rooms(project.id));
        ASSERT_FALSE(rooms.isEmpty());
        room = rooms.first();
        ASSERT_EQ(room.name, QStringLiteral("Local 01"));
    }

    // Each call loads the strings of the given language afresh. onChanged only counts its calls in
    // changes, which tests can read.
    WorkspaceInputs inputs(const QString &language = QStringLiteral("fr"))
    {
        WorkspaceInputs in;
        in.project = project;
        in.room = room;
        in.store = store;
        in.unit = unit;
        in.strings = Strings::load(language);
        in.onChanged = [this] {
            ++changes;
        };
        return in;
    }

    // Opens the screen in a window of the given size and waits until it shows the room.
    WorkspaceScreen *open(QSize size = QSize(1280, 860))
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        // The screen is a child of window, so resetting window destroys it. The width is passed
        // separately from the window size.
        screen = new WorkspaceScreen(inputs(), size.width(), window.get());
        screen->setGeometry(window->rect());
        window->show();
        // Making the window active is repeated in settle() after dialogs close.
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        settle();
        return screen;
    }

    // The ASSERT inside this helper only returns from settle and not from the calling test. Each
    // round waits at most 10 s.
    void settle()
    {
        // Answers already delivered (a dialog's, a watcher's) may start more store work: let
        // them run before waiting for the state to go quiet, twice over.
        for (int round = 0; round < 2; ++round) {
            QApplication::processEvents();
            ASSERT_TRUE(QTest::qWaitFor(
                [this] { return !state()->loading() && state()->pendingOperations() == 0; },
                10000));
        }
        QApplication::processEvents();
        // A closed dialog hands the activation back to the window, as a window manager does.
        if (QWidget *top = screen->window(); top && !QApplication::activeModalWidget())
            QApplication::setActiveWindow(top);
    }

    // Needs screen to be set.
    WorkspaceState *state() const { return screen->state(); }

    // Blocks on the store, so it sees saved data even where the screen's state has not refreshed.
    QList<SupportPlacement> storedSupports() const { return await(store->supports(room.id)); }

    // Returns nullopt once the support has been deleted.
    std::optional<SupportPlacement> storedSupport(const QString &id) const
    {
        for (const SupportPlacement &s : storedSupports()) {
            if (s.id == id)
                return s;
        }
        return std::nullopt;
    }

    // Clicks the centre of the row's visual rect, so the row must be scrolled into view or the
    // click misses it.
    void clickRow(int row)
    {
        QListView *view = screen->supportList()->view();
        const QRect rect = view->visualRect(screen->supportModel()->index(row));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        QApplication::processEvents();
    }

    // Polls for up to 5 s and returns nullptr on timeout. The test must check for that, since the
    // wait's own result is dropped. An empty name matches any object, and only descendants of
    // screen are searched.
    template<typename T>
    T *waitForChild(const QString &name = QString())
    {
        T *found = nullptr;
        (void)QTest::qWaitFor([&] { return (found = screen->findChild<T *>(name)) != nullptr; },
                              5000);
        return found;
    }

    // A point of the drawing where a tap picks the given support.
    static std::optional<QPoint> pointPicking(TechnicalView *view, const QString &id)
    {
        // Scans a grid with a 3 px step starting at 2: x = 2, 5, 8 and so on up to the width. It
        // returns the first hit from the top left, so a support drawn narrower than 3 px can be
        // missed.
        for (int y = 2; y < view->height(); y += 3) {
            for (int x = 2; x < view->width(); x += 3) {
                const SupportPlacement *s = view->supportAt(QPointF(x, y));
                if (s && s->id == id)
                    return QPoint(x, y);
            }
        }
        return std::nullopt;
    }

    TempDatabases dbs;
    std::shared_ptr<LocalStore> store;
    Project project;
    // Replaced in SetUp by the project's first room.
    Room room = Room(QString(), QString(), QString(), 1, 1, 1);
    MeasureUnit unit = MeasureUnit::mm;
    std::unique_ptr<QWidget> window;
    WorkspaceScreen *screen = nullptr;
    // Counts calls to the onChanged callback passed in inputs().
    int changes = 0;
};

} // namespace tavolune::testing
