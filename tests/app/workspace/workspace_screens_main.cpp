// Renders the workspace into PNG files for a look by eye: wide and narrow, both themes, the three
// views, a selected plate, a selected pipe saddle and the details sheet.
// Usage: tavolune_workspace_screens <output folder>

#include "app/theme/tavol_theme.h"
#include "app/widgets/segmented_selector.h"
#include "app/workspace/compact_drawing_area.h"
#include "app/workspace/drawing_area.h"
#include "app/workspace/drawing_toolbar.h"
#include "app/workspace/inspector.h"
#include "app/workspace/rotation_editor.h"
#include "app/workspace/support_list_model.h"
#include "app/workspace/support_list_panel.h"
#include "app/workspace/workspace_title_bar.h"
#include "technical_view/technical_view.h"

#include "app/workspace/workspace_screen.h"
#include "app/workspace/workspace_state.h"
#include "core/database/local_store.h"
#include "tests/support/test_support.h"
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include <QApplication>
#include <QDir>
#include <QTest>

#include <cstdio>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

QString g_folder;

void save(QWidget &window, const QString &name)
{
    // Half a second of event loop lets transitions finish and lets asynchronous store replies
    // arrive before the grab; without it the picture can show a half-drawn frame.
    QTest::qWait(500); // transitions and the store's answers
    const QString path = QDir(g_folder).filePath(name + QStringLiteral(".png"));
    window.grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

// Spins the event loop until the state has finished loading and has no pending store operation, or
// until ten seconds pass. The timeout result is discarded, so a slow store still produces a
// picture rather than stopping the run.
void settle(WorkspaceScreen *screen)
{
    (void)QTest::qWaitFor(
        [screen] {
            return !screen->state()->loading() && screen->state()->pendingOperations() == 0;
        },
        10000);
}

// Two pipe saddles, so that the route shows and its controls are enabled.
void addSaddles(LocalStore &store, const Room &room)
{
    // Saddle 0 sits at x 2500, y 4200 with route order 1; saddle 1 sits at x 5100, y 2700 with
    // route order 2. The ids shot-saddle-0 and shot-saddle-1 are the ones shots selects and drags
    // later.
    for (int i = 0; i < 2; ++i) {
        SupportPlacement s;
        s.id = QStringLiteral("shot-saddle-%1").arg(i);
        s.roomId = room.id;
        s.label = QStringLiteral("S-0%1").arg(i + 1);
        s.surface = MountSurface::floor;
        s.xMm = 2500 + i * 2600;
        s.yMm = 4200 - i * 1500;
        s.plateLengthMm = 190;
        s.plateWidthMm = 130;
        s.kind = SupportKind::pipeSaddle;
        s.supportHeightMm = 900;
        s.pipeDiameterMm = 114.3;
        s.routeOrder = i + 1;
        s.model = QStringLiteral("Berceau DN100");
        // Each save is awaited, so both saddles are stored before any screen reads the room.
        await(store.saveSupport(s));
    }
}

// Produces the full set of pictures for one theme and language in a fresh temporary database. It
// takes the demo project, adds the saddles to its first room and applies the theme to the whole
// application. It then builds a new window and screen at each width and saves a fixed sequence of
// states.
void shots(TavolThemeStyle style, const QString &language)
{
    TempDatabases dbs;
    auto store = dbs.openStore();
    Project project;
    for (const Project &p : await(store->projects()))
        if (p.isDemo)
            project = p;
    const Room room = await(store->rooms(project.id)).first();
    addSaddles(*store, room);
    // The tag ends every file name, joining the style's stored name and the language, so the two
    // runs made by main do not overwrite each other's files.
    const QString tag = storedName(style) + QLatin1Char('_') + language;
    const TavolTheme theme = TavolTheme::forStyle(style);
    // Palette and style sheet are set application-wide before any window is built, so every widget
    // made below picks them up.
    qApp->setPalette(theme.palette());
    qApp->setStyleSheet(theme.styleSheet());

    WorkspaceInputs inputs;
    inputs.project = project;
    inputs.room = room;
    inputs.store = store;
    inputs.strings = Strings::load(language);
    inputs.themeStyle = style;

    // Which widths count as wide depends on WorkspaceScreen::kWideFrom. Only a width above 1400,
    // here 1440, also produces the focus pictures.
    for (int width : {1440, 1060, 820, 360}) {
        QWidget window;
        window.resize(width, 900);
        // The screen is a child of the stack-allocated window, so it is destroyed with the window
        // at the end of each pass; every width gets a new screen.
        auto *screen = new WorkspaceScreen(inputs, width, &window);
        screen->setGeometry(window.rect());
        window.show();
        settle(screen);
        WorkspaceState *state = screen->state();
        // For example, a width of 820 below kWideFrom gives the prefix "narrow820".
        const QString size = (width >= WorkspaceScreen::kWideFrom ? QStringLiteral("wide")
                                                                  : QStringLiteral("narrow"))
                             + QString::number(width);
        save(window, size + QStringLiteral("_perspective_") + tag);
        // The following steps change the state one after another without resetting it, so the
        // selection made here is still in place in the top-view shot.
        state->select(QStringLiteral("demo-support-1"));
        save(window, size + QStringLiteral("_perspective_selected_") + tag);
        state->setViewMode(TechnicalViewMode::top);
        save(window, size + QStringLiteral("_top_selected_") + tag);
        state->setViewMode(TechnicalViewMode::side);
        // Fixing the observed wall to yMax makes the side shots comparable between widths and
        // themes.
        state->setObservedWall(MountSurface::yMax);
        save(window, size + QStringLiteral("_side_") + tag);
        if (width >= WorkspaceScreen::kWideFrom) {
            state->setViewMode(TechnicalViewMode::perspective);
            state->select(QStringLiteral("shot-saddle-0"));
            save(window, size + QStringLiteral("_saddle_selected_") + tag);
            // A saddle dragged in the top view (its route follows), a wall plate dragged in the
            // side view, both with their guides to the nearest walls; then the measure tool.
            state->setViewMode(TechnicalViewMode::top);
            // The drag picture is taken only if the state agrees to start the drag. Cancelling
            // afterwards leaves the saddle where it was for the shots that follow.
            if (state->beginSupportDrag(QStringLiteral("shot-saddle-0"))) {
                state->updateSupportDrag(QPointF(-90, -60));
                save(window, size + QStringLiteral("_drag_saddle_top_") + tag);
                state->cancelSupportDrag();
            }
            state->setViewMode(TechnicalViewMode::side);
            state->setObservedWall(MountSurface::yMax);
            if (state->beginSupportDrag(QStringLiteral("demo-support-2"))) {
                state->updateSupportDrag(QPointF(140, 70));
                save(window, size + QStringLiteral("_drag_wall_side_") + tag);
                state->cancelSupportDrag();
            }
            state->setViewMode(TechnicalViewMode::top);
            state->select(QStringLiteral("demo-support-1"));
            state->setMeasuring(true);
            // The measure points are fractions of the canvas size. On an 800 × 600 canvas they
            // fall at (240, 210) and (600, 420), so they stay inside the drawing whatever the
            // width.
            const QSizeF canvas = state->canvasSize();
            state->measurePick(QPointF(canvas.width() * 0.3, canvas.height() * 0.35));
            state->measurePick(QPointF(canvas.width() * 0.75, canvas.height() * 0.7));
            save(window, size + QStringLiteral("_measure_") + tag);
            state->setMeasuring(false);
            state->setViewMode(TechnicalViewMode::perspective);
            state->select(QStringLiteral("shot-saddle-0"));
            // Keyboard focus on a few kinds of control, to see their rings.
            QApplication::setActiveWindow(&window);
            const QList<std::pair<const char *, QWidget *>> focused{
                {"list", screen->supportList()->view()},
                {"segment", screen->desktopDrawing()->toolbar()->viewSelector()->segment(0)},
                {"chip", screen->desktopDrawing()->toolbar()->snapChooser()},
                {"drawing", screen->desktopDrawing()->drawing()},
                {"slider", screen->inspector()->rotationEditor()->slider()},
                {"duplicate", screen->inspector()->duplicateButton()},
                {"edit", screen->inspector()->editButton()},
                {"add", screen->addButton()},
                {"undo", screen->titleBar()->undoButton()},
            };
            // Above 1400 the pairs are walked; otherwise an empty list of the same type is looped
            // over. Focus files therefore come from the 1440 pass only, which is why their names
            // carry no size.
            for (const auto &[name, widget] : width > 1400 ? focused : decltype(focused)()) {
                // TabFocusReason is the reason a keyboard move gives, so controls that draw a ring
                // only for keyboard focus show it.
                widget->setFocus(Qt::TabFocusReason);
                save(window, QStringLiteral("focus_%1_%2").arg(QLatin1String(name), tag));
            }
        } else {
            state->setViewMode(TechnicalViewMode::perspective);
            // The selection is cleared first, so the sheet in the next picture comes from the
            // click alone.
            state->select(QString());
            // A click on the row opens the sheet, as a user would.
            QListView *view = screen->supportList()->view();
            // The row is looked up in the model, and the click lands at the centre of its
            // on-screen rectangle. The tap therefore goes through the list view's own mouse
            // handling.
            const int row = screen->supportModel()->rowOf(QStringLiteral("demo-support-1"));
            const QRect rect = view->visualRect(screen->supportModel()->index(row));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
            save(window, size + QStringLiteral("_sheet_") + tag);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(g_folder);
    shots(TavolThemeStyle::anthracite, QStringLiteral("fr"));
    shots(TavolThemeStyle::beige, QStringLiteral("en"));
    return 0;
}
