// Renders the project list, the new-project dialog and the waiting view into PNG files for a
// look by eye: wide with one, two and three columns, a focused and a hovered card, narrow, both
// themes, a project without rooms. Usage: tavolune_project_screens <output folder>

#include "app/project/project_creation_view.h"
#include "app/project/project_editor.h"
#include "app/root/tavolune_app.h"
#include "app/shell/app_shell.h"
#include "app/shell/projects/project_grid.h"
#include "app/shell/projects/project_list_state.h"
#include "app/shell/projects/projects_controller.h"
#include "app/shell/projects/projects_section.h"
#include "app/widgets/floating_label_field.h"
#include "core/database/local_store.h"
#include "services/project_file/project_file_service.h"
#include "tests/app/app_fixture.h"
#include "tests/support/demo_data.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QTest>

#include <cstdio>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

// The output folder, set once in main before any screen is saved.
QString g_folder;

// Waits half a second, grabs the widget into name.png inside g_folder and prints the path, so the
// run lists every image it wrote.
void save(QWidget &widget, const QString &name)
{
    QTest::qWait(500); // the store's answers, the previews and the transitions
    const QString path = QDir(g_folder).filePath(name + QStringLiteral(".png"));
    widget.grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

// With withRoom, the project gets one copy of the demo room and the demo supports. Support and
// room ids are prefixed with the project id so the projects stored in one database each get their
// own ids.
void addProject(LocalStore &store, const QString &id, const QString &name, const QString &reference,
                const QString &site, bool withRoom)
{
    ImportedProject imported;
    imported.project.id = id;
    imported.project.name = name;
    imported.project.reference = reference;
    imported.project.site = site;
    imported.project.revision = QStringLiteral("B");
    imported.project.status = QStringLiteral("in_progress");
    if (withRoom) {
        const Room demo = demoRoom();
        imported.rooms.append(Room(id + QStringLiteral("-room"), id, demo.name, demo.lengthMm,
                                   demo.widthMm, demo.heightMm));
        for (SupportPlacement support : demoSupports()) {
            support.id = id + QStringLiteral("-") + support.id;
            support.roomId = id + QStringLiteral("-room");
            imported.supports.append(support);
        }
    }
    await(ProjectFileService::persist(store, imported));
}

// Returns -1 when the current section is not a ProjectsSection. That value then shows up in the
// file name.
int columnsShown(AppFixture &f)
{
    auto *section = qobject_cast<ProjectsSection *>(f.app().shell()->currentSection());
    return section ? section->grid()->columns() : -1;
}

// Projects are written through a separate store that is closed before start, so the app reads them
// when it launches. At each width the file name records the column count actually shown, not the
// one expected.
void listScreens(const char *theme)
{
    AppFixture f(QSize(1700, 1000));
    f.presetSettings({{QStringLiteral("desktop_theme"), QString::fromLatin1(theme)}});
    {
        auto store = f.databases().openStore();
        addProject(*store, QStringLiteral("p1"), QStringLiteral("Chaufferie Nord"),
                   QStringLiteral("CH-2026-014"), QStringLiteral("Lyon Part-Dieu"), true);
        addProject(*store, QStringLiteral("p2"), QStringLiteral("Projet sans local"), QString(),
                   QStringLiteral("Villeurbanne"), false);
        addProject(*store, QStringLiteral("p3"),
                   QStringLiteral("Réhabilitation du bâtiment administratif, aile ouest et "
                                  "sous-sol technique"),
                   QStringLiteral("RB-7"), QString(), true);
        addProject(*store, QStringLiteral("p4"), QStringLiteral("Local sprinklers"), QString(),
                   QString(), true);
        await(store->close());
    }
    f.start();
    const QString suffix = QString::fromLatin1(theme);
    for (const int width : {1700, 1150, 860}) {
        f.window().resize(width, 1000);
        QTest::qWait(300);
        save(f.window(),
             QStringLiteral("projects_wide_%1cols_%2").arg(columnsShown(f)).arg(suffix));
    }
    // The keyboard's card (the second) with its focus ring, the pointer over the first one's
    // actions button.
    if (auto *section = qobject_cast<ProjectsSection *>(f.app().shell()->currentSection())) {
        ProjectGrid *grid = section->grid();
        // Tab focus puts the keyboard on the grid, and Right moves it to the second card. The
        // pointer is then placed on the centre of the first card's menu part.
        grid->setFocus(Qt::TabFocusReason);
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::mouseMove(grid->viewport(), grid->partRect(0, ProjectGrid::Part::menu).center());
        save(f.window(), QStringLiteral("projects_focus_hover_%1").arg(suffix));
        // Moving to the centre of the first card's body gives the plain card hover.
        QTest::mouseMove(grid->viewport(), grid->cardRect(0).center());
        save(f.window(), QStringLiteral("projects_card_hover_%1").arg(suffix));
        // Focus is cleared so the later narrow and dialog images show no focus ring.
        grid->clearFocus();
    }
    f.window().resize(560, 1000);
    save(f.window(), QStringLiteral("projects_narrow_%1").arg(suffix));
    f.window().resize(1280, 900);
    QTest::qWait(300);

    // The dialog is opened on the shell and then found among the window's children to capture it;
    // the capture is skipped when it is not found.
    ProjectEditor::ask(f.app().shell(), MeasureUnit::mm, f.app().strings());
    QTest::qWait(300);
    if (auto *editor = f.window().findChild<ProjectEditor *>()) {
        save(*editor, QStringLiteral("new_project_%1").arg(suffix));
        editor->save(); // names empty: the validation text
        save(*editor, QStringLiteral("new_project_invalid_%1").arg(suffix));
        editor->reject();
    }
    // The waiting view is put on the shell as an overlay, captured after 900 ms, then removed with
    // nullptr before the next theme.
    auto *view = new ProjectCreationView(f.app().strings()(QStringLiteral("creatingProject")));
    f.app().shell()->setOverlay(view);
    QTest::qWait(900); // the X axis grown and the Y axis on its way
    save(f.window(), QStringLiteral("creating_overlay_%1").arg(suffix));
    f.app().shell()->setOverlay(nullptr);
}

} // namespace

// One run per theme, each with its own AppFixture and databases.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    // Without an argument the images go to the current folder; mkpath creates the folder when it
    // is missing.
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(g_folder);
    listScreens("anthracite");
    listScreens("beige");
    return 0;
}
