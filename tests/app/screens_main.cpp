// Renders the frame's screens into PNG files for a look by eye: the loading and error screens,
// the settings in both themes and languages, the narrow layout, a legal page and the licences.
// Usage: tavolune_screens <output folder>

#include "app/legal/licence_registry.h"
#include "app/root/tavolune_app.h"
#include "app/shell/app_shell.h"
#include "app/shell/palette_row.h"
#include "app/shell/section_view.h"
#include "app/shell/settings_section.h"
#include "app/widgets/floating_label_field.h"
#include "app/widgets/page_stack.h"
#include "app/widgets/segmented_selector.h"
#include "core/database/local_store.h"
#include "entry/app_entry.h"
#include "tests/app/app_fixture.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

// Output folder, set in main before any screen is built; every image path is joined onto it.
QString g_folder;

// Grabs the window's own painting rather than the screen, then prints the path so whoever runs the
// program can find each image.
void save(QWidget &window, const char *name)
{
    QTest::qWait(400); // animations and the store's answers
    const QString path = QDir(g_folder).filePath(QString::fromLatin1(name) + ".png");
    window.grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

// Builds each screen on its own TavoluneApp, which gets a factory returning the store's future.
// The loading screen comes from a future that never finishes; the error screen comes from a
// database file that cannot be opened as one.
void startScreens()
{
    // Loading: an open that never ends.
    auto never = std::make_shared<QPromise<std::shared_ptr<LocalStore>>>();
    // The promise is started but never finished, so the app waits for the store for good. The
    // lambda holds the shared_ptr, which keeps the promise alive for as long as the app can call
    // the factory.
    never->start();
    {
        // The braces destroy this window before the error screen is built, so only one app is
        // alive at a time.
        QMainWindow window;
        window.resize(1600, 1000);
        window.setCentralWidget(new TavoluneApp([never] { return never->future(); }));
        window.show();
        save(window, "01_loading");
    }
    // Error: a database file that is no database.
    TempDatabases databases;
    {
        // The file is written and closed before the app exists, so LocalStore::open finds 4096
        // bytes of 'x' where the database should be.
        QFile file(databases.databasePath());
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(4096, 'x'));
    }
    QMainWindow window;
    window.resize(1600, 1000);
    // The lambda captures databases by reference. That holds because databases is declared before
    // window and is therefore destroyed after it.
    window.setCentralWidget(
        new TavoluneApp([&databases] { return LocalStore::open(databases.service()); }));
    window.show();
    save(window, "02_error");
}

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// The keyboard focus on one control, as a Tab would put it there.
void focusOn(QMainWindow &window, QWidget *control)
{
    window.activateWindow();
    // A failed activation only warns, so the run still writes every image.
    if (!QTest::qWaitForWindowActive(&window))
        std::fprintf(stderr, "The window did not become active; the focus may not show.\n");
    // TabFocusReason, not a plain setFocus, so the control is marked as having been reached from
    // the keyboard.
    control->setFocus(Qt::TabFocusReason);
}

// Each step starts from the state the previous one left. The theme turns beige at the click on
// Beige, the language turns English at the click on English, then the theme returns to anthracite
// and the language to French. Each file name records the theme and language at that moment.
void settingsScreens()
{
    AppFixture f(QSize(1600, 1000));
    f.start();
    save(f.window(), "03_shell_projects_fr");
    // Halfway through the cross-fade from the projects to the library: one heading, not two.
    click(f.app().shell()->findChild<QWidget *>("sidebarEntry1"));
    // Grabbed directly rather than through save, whose 400 ms wait would let the fade finish
    // before the picture is taken.
    QTest::qWait(SectionView::kTransitionMs / 2);
    f.window().grab().save(QDir(g_folder).filePath(QStringLiteral("03a_section_fade_midway.png")));
    // A full transition more, so the fade is over before the settings open.
    QTest::qWait(SectionView::kTransitionMs);
    SettingsSection *settings = f.openSettings();
    save(f.window(), "04_settings_anthracite_fr");
    focusOn(f.window(), settings->languageSelector()->segment(SettingsSection::English));
    save(f.window(), "04a_focus_chip_anthracite_fr");
    // The third disc of the floor row.
    focusOn(f.window(), settings->paletteRow(MountSurface::floor)->discs().value(2));
    save(f.window(), "04b_focus_colour_anthracite_fr");
    click(settings->themeSelector()->segment(SettingsSection::Beige));
    // Halfway through the theme's cross-fade: the old look gives way over the new one.
    f.settle([&] { return f.app().state().preferences().themeStyle == TavolThemeStyle::beige; });
    // The settle waits for the preference to switch, which starts the fade. Half of kThemeFadeMs
    // later the picture shows its midpoint.
    QTest::qWait(TavoluneApp::kThemeFadeMs / 2);
    f.window().grab().save(QDir(g_folder).filePath(QStringLiteral("05_theme_fade_midway.png")));
    save(f.window(), "05_settings_beige_fr");
    focusOn(f.window(), settings->themeSelector()->segment(SettingsSection::Beige));
    save(f.window(), "05a_focus_chip_beige_fr");
    focusOn(f.window(), f.app().shell()->findChild<QWidget *>("sidebarEntry1"));
    save(f.window(), "05b_focus_sidebar_beige_fr");
    focusOn(f.window(), settings->paletteRow(MountSurface::ceiling)->discs().value(1));
    save(f.window(), "05c_focus_colour_beige_fr");
    click(settings->languageSelector()->segment(SettingsSection::English));
    save(f.window(), "06_settings_beige_en");
    click(settings->themeSelector()->segment(SettingsSection::Anthracite));
    save(f.window(), "07_settings_anthracite_en");
    // Scrolled to the legal entries.
    if (auto *scroll = f.app().shell()->findChild<QScrollArea *>())
        scroll->ensureWidgetVisible(settings->findChild<QWidget *>("settingsLink3"));
    save(f.window(), "08_settings_bottom_en");
    focusOn(f.window(), settings->findChild<QWidget *>("settingsLink1"));
    save(f.window(), "08a_focus_link_en");
    click(settings->languageSelector()->segment(SettingsSection::French));
    // Gives the switch back to French time to be written before the privacy page opens, so that
    // page is built in French.
    QTest::qWait(300);
    click(settings->findChild<QPushButton *>("settingsLink0"));
    save(f.window(), "09_legal_privacy_fr");
    // Escape closes the top page and brings back the settings, whose links are clicked next.
    QTest::keyClick(f.app().pageStack()->topPage(), Qt::Key_Escape);
    click(settings->findChild<QPushButton *>("settingsLink3"));
    // When the licences page holds a push button, it is clicked before the grab.
    if (auto *toggle = f.app().pageStack()->topPage()->findChild<QPushButton *>())
        click(toggle);
    save(f.window(), "10_licences_fr");
    QTest::keyClick(f.app().pageStack()->topPage(), Qt::Key_Escape);
    // At 690 pixels wide the frame uses its narrow layout.
    f.window().resize(690, 1000);
    save(f.window(), "11_settings_narrow_fr");

    // Input fields in both themes: resting, floating with text, focused. The narrow layout
    // rebuilt the section.
    settings = f.openSettings();
    for (const char *theme : {"anthracite", "beige"}) {
        // A test on the first letter picks the segment: "beige" gives Beige and "anthracite" gives
        // Anthracite.
        click(settings->themeSelector()->segment(theme[0] == 'b' ? SettingsSection::Beige
                                                                 : SettingsSection::Anthracite));
        QTest::qWait(300);
        QWidget panel;
        // A standalone panel carrying the page role, so the stylesheet paints it like a page.
        // WA_StyledBackground makes a plain QWidget paint that background.
        panel.setProperty("tavRole", QStringLiteral("page"));
        panel.setAttribute(Qt::WA_StyledBackground);
        auto *column = new QVBoxLayout(&panel);
        auto *empty = new FloatingLabelField(QStringLiteral("Référence"), &panel);
        auto *filled = new FloatingLabelField(QStringLiteral("Nom du projet"), &panel);
        filled->setText(QStringLiteral("Atelier A"));
        auto *focused = new FloatingLabelField(QStringLiteral("Longueur"), &panel);
        column->addWidget(empty);
        column->addWidget(filled);
        column->addWidget(focused);
        panel.resize(420, 230);
        panel.show();
        // Made active so the editor really takes the focus and its field shows the focused look.
        QApplication::setActiveWindow(&panel);
        focused->lineEdit()->setFocus();
        QTest::keyClicks(focused->lineEdit(), QStringLiteral("8000"));
        QTest::qWait(200);
        // With %1 filled in, the files are 12_fields_anthracite.png and 12_fields_beige.png.
        panel.grab().save(QDir(g_folder).filePath(QStringLiteral("12_fields_%1.png").arg(theme)));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    // Without an argument, the images go to the current directory. mkpath creates any missing
    // parent folders.
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(g_folder);
    registerFontLicence();
    startScreens();
    settingsScreens();
    return 0;
}
