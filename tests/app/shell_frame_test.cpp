/*
 * Drives the whole application through AppFixture and checks its frame: the shell's wide and
 * narrow layouts, the cross-fade between sections, the overlay, the start screen's loading, error
 * and retry states, and the cross-fade when the theme changes. Each test resizes the window,
 * clicks widgets found by object name, and then waits with QTest::qWaitFor or f.settle, because
 * layout, fades and opening the store all finish later. The brand mark and id tests use no
 * fixture: they check plain pixels of a painted image and the text form of makeId.
 */
#include "app/root/start_screen.h"
#include "app/root/tavolune_app.h"
#include "app/shell/app_shell.h"
#include "app/shell/desktop_sidebar.h"
#include "app/shell/section_view.h"
#include "app/shell/settings_section.h"
#include "app/shell/shell_blocks.h"
#include "app/shell/shell_section.h"
#include "app/theme/tavol_theme.h"
#include "app/widgets/brand_mark.h"
#include "app/widgets/fading_snapshot.h"
#include "app/widgets/segmented_selector.h"
#include "core/database/local_store.h"
#include "tests/app/app_fixture.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

using namespace tavolune;
using namespace tavolune::testing;

TEST(ShellFrameTest, WideFrom700WithSidebarNarrowBelowWithSectionButtons)
{
    AppFixture f(QSize(1100, 700));
    ASSERT_TRUE(f.start());
    AppShell *shell = f.app().shell();
    // The sidebar is deleted in the narrow layout, not only hidden, so the pointer is checked
    // first; with no sidebar this returns false.
    const auto sidebarShown = [&] {
        auto *sidebar = shell->findChild<DesktopSidebar *>();
        return sidebar && sidebar->isVisible();
    };
    // This has no null check, so sectionButton0 must exist in both layouts: in the wide one it
    // exists but is hidden.
    const auto buttonShown = [&] {
        return shell->findChild<QToolButton *>(QStringLiteral("sectionButton0"))->isVisible();
    };
    EXPECT_TRUE(shell->isWide());
    EXPECT_TRUE(sidebarShown());
    EXPECT_FALSE(buttonShown());

    // 699 is one pixel below the wide threshold of 700, so this resize and the later one to 700
    // test both sides of the boundary.
    f.window().resize(699, 700);
    // The resize reaches the shell asynchronously, so isWide is read only once the shell has the
    // new width.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell->width() == 699; }, 1000));
    EXPECT_FALSE(shell->isWide());
    // The sidebar goes away after the width changes, so the test waits for findChild to stop
    // finding it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shell->findChild<DesktopSidebar *>(); }, 1000));
    EXPECT_TRUE(buttonShown());
    // sectionButton2 is the third section; clicking it must both switch the section and leave the
    // button checked.
    QToolButton *settings = shell->findChild<QToolButton *>(QStringLiteral("sectionButton2"));
    EXPECT_EQ(settings->toolTip(), QStringLiteral("Réglages"));
    QTest::mouseClick(settings, Qt::LeftButton);
    EXPECT_EQ(shell->section(), 2);
    EXPECT_TRUE(settings->isChecked());

    f.window().resize(700, 700);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell->width() == 700; }, 1000));
    EXPECT_TRUE(shell->isWide());
    EXPECT_TRUE(QTest::qWaitFor(sidebarShown, 1000));
    EXPECT_EQ(shell->section(), 2); // the section survives the change of layout
}

TEST(ShellFrameTest, SidebarSwitchesSectionsWithACrossFade)
{
    AppFixture f;
    ASSERT_TRUE(f.start());
    AppShell *shell = f.app().shell();
    EXPECT_EQ(shell->section(), 0);
    EXPECT_EQ(shell->currentSection()->objectName(), QStringLiteral("projectsSection"));
    QWidget *library = shell->findChild<QWidget *>(QStringLiteral("sidebarEntry1"));
    QTest::mouseClick(library, Qt::LeftButton);
    EXPECT_EQ(shell->section(), 1);
    ShellSection *section = shell->currentSection();
    EXPECT_EQ(section->objectName(), QStringLiteral("librarySection"));
    // One picture of the old section fades over the new one, which is shown whole at once: two
    // live layers at half strength would show both headings halfway through.
    auto *view = shell->findChild<SectionView *>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->findChildren<FadingSnapshot *>().size(), 1);
    ASSERT_TRUE(view->outgoing());
    // The snapshot covers exactly the viewport, so no part of the new section shows beside it
    // during the fade.
    EXPECT_EQ(view->outgoing()->geometry(), view->viewport()->geometry());
    EXPECT_EQ(section->graphicsEffect(), nullptr);
    // The picture hides what lies under it: a see-through one would show both headings anyway.
    const QImage picture = view->outgoing()->picture().toImage();
    // Every fourth pixel in both directions is sampled: a 400×300 picture gives 100×75 = 7500
    // samples, and any one below full alpha fails.
    int seeThrough = 0;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            seeThrough += qAlpha(picture.pixel(x, y)) < 255 ? 1 : 0;
    EXPECT_EQ(seeThrough, 0);
    // The snapshot removes itself when the fade ends; the timeout is the fade's length plus a 500
    // ms margin.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->findChildren<FadingSnapshot *>().isEmpty(); },
                                SectionView::kTransitionMs + 500));
    EXPECT_EQ(section->findChild<QLabel *>(QStringLiteral("sectionHeading"))->text(),
              QStringLiteral("Bibliothèque de supports"));
}

TEST(ShellFrameTest, OverlayCoversTheWholeShell)
{
    AppFixture f;
    ASSERT_TRUE(f.start());
    AppShell *shell = f.app().shell();
    auto *overlay = new QLabel(QStringLiteral("Création du projet…"));
    shell->setOverlay(overlay);
    // Right after setOverlay the overlay already fills the shell, with no wait.
    EXPECT_EQ(overlay->geometry(), shell->rect());
    EXPECT_TRUE(overlay->isVisible());
    f.window().resize(1300, 900);
    // The window resize is asynchronous, so the overlay is checked only after the shell has taken
    // its new size.
    EXPECT_TRUE(QTest::qWaitFor([&] { return overlay->geometry() == shell->rect(); }, 1000));
    shell->setOverlay(nullptr);
    // Passing nullptr removes the overlay, and overlay() may go on returning it for a moment,
    // hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shell->overlay() == nullptr; }, 1000));
}

// A start has its store before its window shows: the shell is then built once, at the width the
// window will show at, and the loading screen is never made.
TEST(ShellFrameTest, AShellMadeBeforeTheWindowShowsIsBuiltOnceAtTheWindowsWidth)
{
    // 1280 lies above AppShell::kWideFrom and 640 below it, so both layouts are built before the
    // window is shown; SCOPED_TRACE tags each failure with its width.
    for (const int width : {1280, 640}) {
        SCOPED_TRACE(width);
        AppFixture f(QSize(width, 800));
        // The window is not shown yet: this waits only until opening the store has created the
        // shell.
        ASSERT_TRUE(f.settle([&] { return f.app().shell() != nullptr; }));
        AppShell *shell = f.app().shell();
        EXPECT_EQ(shell->isWide(), width >= AppShell::kWideFrom);
        ShellSection *section = shell->currentSection();
        ASSERT_NE(section, nullptr);
        f.window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
        // The short wait lets any rebuild queued by showing the window run before the section
        // pointer is compared.
        QTest::qWait(50);
        EXPECT_EQ(shell->currentSection(), section); // not built a second time
        // The sidebar exists exactly when the shell is wide.
        EXPECT_EQ(shell->findChild<DesktopSidebar *>() != nullptr, shell->isWide());
        EXPECT_EQ(f.app().findChild<StartScreen *>(), nullptr);
    }
}

// A store that fails before the window shows still gives the error screen once it does.
TEST(ShellFrameTest, AnOpenThatFailedBeforeTheWindowShowsShowsTheErrorScreen)
{
    AppFixture f;
    {
        // 4096 'z' bytes written at the database path make the open fail, before the window is
        // ever shown.
        QFile file(f.databases().databasePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'z'));
    }
    ASSERT_TRUE(f.settle([&] { return f.app().state().openFailed(); }));
    f.window().show();
    StartScreen *start = f.app().startScreen();
    EXPECT_TRUE(QTest::qWaitFor([&] { return start->isVisible(); }, 1000));
    EXPECT_TRUE(start->findChild<QPushButton *>(QStringLiteral("retryButton"))->isVisible());
    // The message is compared with the French string table's "error" entry, so the test follows
    // the table and not a literal.
    EXPECT_EQ(start->findChild<QLabel *>(QStringLiteral("startMessage"))->text(),
              Strings::load(QStringLiteral("fr"))(QStringLiteral("error")));
}

TEST(ShellFrameTest, UnopenableDatabaseShowsTheErrorScreenAndRetryOpens)
{
    AppFixture f;
    const QByteArray garbage(4096, 'z');
    {
        QFile file(f.databases().databasePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    f.window().show();
    StartScreen *start = f.app().startScreen();
    auto *retry = start->findChild<QPushButton *>(QStringLiteral("retryButton"));
    ASSERT_TRUE(f.settle([&] { return f.app().state().openFailed(); }));
    EXPECT_TRUE(start->isVisible());
    EXPECT_TRUE(retry->isVisible());
    EXPECT_EQ(retry->text(), QStringLiteral("Réessayer"));
    EXPECT_EQ(start->findChild<QLabel *>(QStringLiteral("startMessage"))->text(),
              Strings::load(QStringLiteral("fr"))(QStringLiteral("error")));
    // A failed open leaves the unreadable file's bytes exactly as they were.
    EXPECT_EQ(readFile(f.databases().databasePath()), garbage);

    // With the bad file gone, the retry opens a store at the same path and the shell replaces the
    // start screen.
    ASSERT_TRUE(QFile::remove(f.databases().databasePath()));
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(f.settle([&] { return f.app().shell() != nullptr; }));
    EXPECT_FALSE(start->isVisible());
}

TEST(ShellFrameTest, LoadingScreenShowsUntilTheStoreIsOpen)
{
    AppFixture f;
    f.window().show();
    StartScreen *start = f.app().startScreen();
    // The loading screen is visible as soon as the window shows, before the store has opened.
    EXPECT_TRUE(start->isVisible());
    EXPECT_EQ(start->findChild<QLabel *>(QStringLiteral("startMessage"))->text(),
              Strings::load(QStringLiteral("fr"))(QStringLiteral("loading")));
    EXPECT_FALSE(start->findChild<QPushButton *>(QStringLiteral("retryButton"))->isVisible());
    // The test ends only once the store has opened, so no open is still running when the fixture
    // is torn down.
    ASSERT_TRUE(f.settle([&] { return f.app().shell() != nullptr; }));
}

TEST(BrandMarkTest, DrawsACrosshairInARoundedFrame)
{
    // A 62×62 transparent image: its centre is at 31, and any pixel left at zero alpha was not
    // painted.
    QImage image(62, 62, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    BrandPainter::paint(painter, 62, 62);
    painter.end();
    // The crosshair's arms through the centre, clear of the frame.
    EXPECT_GT(qAlpha(image.pixel(31, 10)), 0);
    EXPECT_GT(qAlpha(image.pixel(10, 31)), 0);
    EXPECT_EQ(qAlpha(image.pixel(10, 10)), 0);
    // The frame's straight edge, and its rounded corner left empty.
    EXPECT_GT(qAlpha(image.pixel(31, 0)), 0);
    // (31, 0) is on the middle of the top edge, while (0, 0) is cut off by the rounded corner.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
}

TEST(ShellBlocksTest, IdsCarryThePrefixTheTimeInMicrosecondsAndASmallRandomNumber)
{
    // The first group must be exactly 16 digits, the length of current microsecond counts, and the
    // second group 1 to 4 digits.
    const QRegularExpression form(QStringLiteral("^project-(\\d{16})-(\\d{1,4})$"));
    // The start time is taken in milliseconds and multiplied by 1000, so it is never later than
    // the id's microseconds.
    const qint64 before = QDateTime::currentMSecsSinceEpoch() * 1000;
    const QRegularExpressionMatch match = form.match(makeId(QStringLiteral("project")));
    ASSERT_TRUE(match.hasMatch());
    const qint64 micros = match.captured(1).toLongLong();
    EXPECT_GE(micros, before);
    // The id's time must fall within five seconds of the start time.
    EXPECT_LT(micros, before + 5'000'000);
    EXPECT_LT(match.captured(2).toInt(), 9999);
    // Two ids with the same prefix, made back to back, must still differ.
    EXPECT_NE(makeId(QStringLiteral("room")), makeId(QStringLiteral("room")));
}

TEST(ShellFrameTest, ThemeChangeFadesOnePictureOfTheOldLookOverTheNewOne)
{
    AppFixture f;
    ASSERT_TRUE(f.start());
    SettingsSection *settings = f.openSettings();
    ASSERT_TRUE(settings);
    ASSERT_TRUE(f.settle([&] { return settings->isVisible(); }));
    const auto snapshots = [&] {
        return f.app().findChildren<FadingSnapshot *>();
    };
    // Opening the settings section runs its own fade; that snapshot must be gone so only the
    // theme's snapshot is counted below.
    ASSERT_TRUE(f.settle([&] { return snapshots().isEmpty(); })); // the section's own fade
    // restore switches the theme back to anthracite and waits for the preference to follow; it
    // runs at the end, after the fade is over.
    const auto restore = [&] {
        settings->themeSelector()->segment(SettingsSection::Anthracite)->click();
        return f.settle([&] {
            return f.app().state().preferences().themeStyle == TavolThemeStyle::anthracite;
        });
    };
    settings->themeSelector()->segment(SettingsSection::Beige)->click();
    ASSERT_TRUE(f.settle(
        [&] { return f.app().state().preferences().themeStyle == TavolThemeStyle::beige; }));
    // Exactly one snapshot is taken for the theme change, and it covers the whole application.
    ASSERT_EQ(snapshots().size(), 1);
    FadingSnapshot *old = snapshots().first();
    EXPECT_EQ(old->geometry(), f.app().rect());
    // The picture is the old look: the anthracite page beside the sidebar, below the title bar.
    EXPECT_EQ(old->picture().toImage().pixelColor(DesktopSidebar::kWidth + 10, 72).rgb(),
              TavolTheme::anthracite().pageBackground.rgb());
    // No layer of the interface itself fades: the new look is whole at once.
    for (QWidget *widget : f.app().findChildren<QWidget *>())
        EXPECT_EQ(widget->graphicsEffect(), nullptr) << widget->metaObject()->className();
    // The snapshot removes itself after the theme fade, here given kThemeFadeMs plus a 500 ms
    // margin.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return snapshots().isEmpty(); }, TavoluneApp::kThemeFadeMs + 500));
    ASSERT_TRUE(restore());
}
