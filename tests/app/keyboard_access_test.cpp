// The shell and the settings as a screen reader, an automation tool and a keyboard user meet
// them: names and roles, the accessibility interface's own actions, Tab order and focus rings.

#include "app/root/tavolune_app.h"
#include "app/shell/app_shell.h"
#include "app/shell/desktop_sidebar.h"
#include "app/shell/palette_row.h"
#include "app/shell/settings_section.h"
#include "app/shell/shell_title_bar.h"
#include "app/theme/tavol_theme.h"
#include "app/widgets/fading_snapshot.h"
#include "app/widgets/page_stack.h"
#include "app/widgets/segmented_selector.h"
#include "core/database/local_store.h"
#include "l10n/strings.h"
#include "tests/app/app_fixture.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

// Linear search of one surface's palette row for the disc whose ARGB value matches exactly;
// returns null when the row offers no such colour.
ColorDisc *disc(SettingsSection *section, MountSurface surface, quint32 argb)
{
    for (ColorDisc *d : section->paletteRow(surface)->discs())
        if (d->argb() == argb)
            return d;
    return nullptr;
}

// Each test reads text, role, state and actions through this interface, the same calls a screen
// reader or automation tool makes, rather than through the widget's own API.
QAccessibleInterface *accessible(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

// Every interface below root, depth first.
void walk(QAccessibleInterface *root, const std::function<void(QAccessibleInterface *)> &visit)
{
    // Pre-order: a node is visited before its children, so the visitor sees controls in tree
    // order.
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface *child = root->child(i);
        // A null child is skipped together with everything that would lie below it.
        if (!child)
            continue;
        visit(child);
        walk(child, visit);
    }
}

// Only controls a keyboard user can reach count. The focus policy must include the Tab bit, which
// StrongFocus also carries, so click-only and NoFocus widgets are left out. A null widget, from an
// interface whose object is not a widget, is never operable.
bool operable(QWidget *widget)
{
    return widget && widget->isVisible() && widget->isEnabled()
           && (widget->focusPolicy() & Qt::TabFocus);
}

// Gives a failure line such as `SidebarEntry "sidebarEntry2"`, the class name followed by the
// quoted objectName.
QString describe(QWidget *widget)
{
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
}

// The settings, once shown: a section added to the shown shell appears on the next turn of the
// event loop.
SettingsSection *shownSettings(AppFixture &f)
{
    // Null if the section could not be opened, or if it never became visible while settle waited.
    SettingsSection *settings = f.openSettings();
    if (!settings || !f.settle([settings] { return settings->isVisible(); }))
        return nullptr;
    return settings;
}

bool activate(AppFixture &f)
{
    // Tab key clicks and QApplication::focusWidget only behave as for a user in the active window.
    // qWaitForWindowActive returns false if activation does not come in time, and callers assert
    // on that.
    f.window().activateWindow();
    return QTest::qWaitForWindowActive(&f.window());
}

} // namespace

namespace {

// What keeps each operable control below root from a screen reader or an automation tool: no
// name, no role, or, for a button, no press or toggle.
QStringList accessFaults(QWidget *root, int *controls = nullptr)
{
    // One widget can add up to three lines here, since the name, role and action checks do not
    // stop each other.
    QStringList faults;
    walk(accessible(root), [&](QAccessibleInterface *node) {
        // Interfaces for non-widget objects give null here, and operable rejects them.
        auto *widget = qobject_cast<QWidget *>(node->object());
        if (!operable(widget))
            return;
        // Counted before any check, so the total covers faulty controls as well as sound ones.
        if (controls)
            ++*controls;
        if (node->text(QAccessible::Name).trimmed().isEmpty())
            faults << describe(widget) + QStringLiteral(" has no name");
        // Client and NoRole are what an unspecialised widget reports, so either one means no real
        // role was given.
        if (node->role() == QAccessible::Client || node->role() == QAccessible::NoRole)
            faults << describe(widget) + QStringLiteral(" has no role");
        // Only buttons need an action. Labels and groups pass on name and role alone.
        if (!qobject_cast<QAbstractButton *>(widget))
            return;
        QAccessibleActionInterface *actions = node->actionInterface();
        const QStringList names = actions ? actions->actionNames() : QStringList();
        // Either action is enough: plain buttons offer press, and checkable ones may offer only
        // toggle.
        if (!names.contains(QAccessibleActionInterface::pressAction())
            && !names.contains(QAccessibleActionInterface::toggleAction()))
            faults << describe(widget) + QStringLiteral(" cannot be pressed");
    });
    return faults;
}

} // namespace

TEST(KeyboardAccessTest, EveryControlOfTheShellAndSettingsHasANameARoleAndAnAction)
{
    AppFixture f;
    ASSERT_TRUE(f.start());
    SettingsSection *settings = shownSettings(f);
    ASSERT_TRUE(settings);
    int controls = 0;
    // Walks from the shell rather than the settings section, so the sidebar entries are checked
    // along with the settings controls.
    const QStringList faults = accessFaults(f.app().shell(), &controls);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    // Three sidebar entries, six chips, 21 colours, four legal entries at least.
    EXPECT_GE(controls, 34);

    // One row per kind of control, holding what an assistive tool should read in the starting
    // state: a French interface, the anthracite theme and the settings entry selected.
    struct Expected
    {
        const char *name;
        QWidget *widget;
        QString accessibleName;
        QAccessible::Role role;
        bool checked;
    };
    const Expected expected[] = {
        {"sidebar entry",
         f.app().shell()->findChild<SidebarEntry *>(QStringLiteral("sidebarEntry2")),
         QStringLiteral("Réglages"), QAccessible::RadioButton, true},
        {"language chip", settings->languageSelector()->segment(SettingsSection::English),
         QStringLiteral("English"), QAccessible::RadioButton, false},
        {"theme chip", settings->themeSelector()->segment(SettingsSection::Anthracite),
         QStringLiteral("Anthracite"), QAccessible::RadioButton, true},
        {"current colour", disc(settings, MountSurface::floor, 0xFFE9A35C), QStringLiteral("Ambre"),
         QAccessible::RadioButton, true},
        {"other colour", disc(settings, MountSurface::ceiling, 0xFF84949F),
         QStringLiteral("Gris ardoise"), QAccessible::RadioButton, false},
        {"legal entry", settings->findChild<QPushButton *>(QStringLiteral("settingsLink3")),
         QStringLiteral("Licences des logiciels utilisés"), QAccessible::Button, false},
    };
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(e.widget);
        QAccessibleInterface *node = accessible(e.widget);
        EXPECT_EQ(node->text(QAccessible::Name), e.accessibleName);
        EXPECT_EQ(node->role(), e.role);
        // state().checked is a one-bit field, so it is turned into bool before EXPECT_EQ compares
        // and prints it.
        EXPECT_EQ(bool(node->state().checked), e.checked);
    }
    // The choices sit in groups named after what they set.
    for (QWidget *group :
         QList<QWidget *>{settings->paletteRow(MountSurface::ceiling), settings->unitSelector()}) {
        // Grouping is the role that lets a screen reader announce the group's name before reading
        // the choices inside it.
        EXPECT_EQ(accessible(group)->role(), QAccessible::Grouping);
    }
    EXPECT_EQ(accessible(settings->paletteRow(MountSurface::ceiling))->text(QAccessible::Name),
              QStringLiteral("Plafond"));
    EXPECT_EQ(accessible(settings->unitSelector())->text(QAccessible::Name),
              QStringLiteral("Unité de mesure"));
    // The colour's code stays at hand as its description.
    EXPECT_EQ(accessible(disc(settings, MountSurface::ceiling, 0xFF84949F))
                  ->text(QAccessible::Description),
              QStringLiteral("#84949F"));
}

namespace {

// The controls Tab stops at, in order, from the window's first stop until it comes round again.
QList<QWidget *> tabStops(AppFixture &f)
{
    QList<QWidget *> stops;
    // Stops after 80 presses at most, so a Tab order that never comes back to its first stop still
    // ends the loop.
    for (int i = 0; i < 80; ++i) {
        // The key goes to the focused widget, or to the window when nothing has focus yet. The
        // first recorded stop is whatever Tab reaches from there.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &f.window(),
                        Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        // Ends at the first repeat of the first stop, so each stop in the cycle is recorded once.
        // It also ends when focus leaves the application.
        if (!focused || (!stops.isEmpty() && focused == stops.first()))
            break;
        stops << focused;
    }
    return stops;
}

// The accessible names, one a line, so that a failure shows where the order goes astray.
std::string names(const QList<QWidget *> &widgets)
{
    QStringList list;
    for (QWidget *widget : widgets)
        list << (widget ? accessible(widget)->text(QAccessible::Name) : QStringLiteral("(none)"));
    return list.join(QLatin1Char('\n')).toStdString();
}

} // namespace

TEST(KeyboardAccessTest, IconOnlySectionButtonsAreNamedByTheirTooltip)
{
    // At 640 pixels wide the shell leaves its wide layout and shows its sections as icon-only tool
    // buttons, which have no text for a name. The wait below confirms that this layout is in force
    // before the button is looked up.
    AppFixture f(QSize(640, 800));
    ASSERT_TRUE(f.start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.app().shell()->isWide(); }, 1000));
    QToolButton *library
        = f.app().shell()->findChild<QToolButton *>(QStringLiteral("sectionButton1"));
    ASSERT_TRUE(library);
    QAccessibleInterface *node = accessible(library);
    EXPECT_EQ(node->text(QAccessible::Name), QStringLiteral("Bibliothèque"));
    EXPECT_EQ(node->role(), QAccessible::RadioButton);
    // The section switch is checked right after the action with no settle, so pressing through the
    // accessibility interface must act synchronously, just as a click does.
    node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(f.app().shell()->section(), 1);
    EXPECT_TRUE(accessible(library)->state().checked);

    // Each of the three is a Tab stop of its own.
    ASSERT_TRUE(activate(f));
    // Finding all three buttons in one full Tab cycle shows that none is skipped or merged into a
    // single stop.
    const QList<QWidget *> stops = tabStops(f);
    for (int i = 0; i < 3; ++i) {
        QWidget *button
            = f.app().shell()->findChild<QWidget *>(QStringLiteral("sectionButton%1").arg(i));
        EXPECT_TRUE(stops.contains(button)) << i;
    }
}

TEST(KeyboardAccessTest, LegalAndLicencePagesAreNamedToo)
{
    AppFixture f;
    ASSERT_TRUE(f.start());
    SettingsSection *settings = shownSettings(f);
    ASSERT_TRUE(settings);
    // settingsLink0 opens a legal text page and settingsLink3 opens the licence list. Between them
    // they cover both kinds of page.
    for (const char *link : {"settingsLink0", "settingsLink3"}) {
        SCOPED_TRACE(link);
        // The page is read from the top of the stack just after the click, so the click must push
        // it synchronously. Only the page becoming visible is waited for.
        settings->findChild<QPushButton *>(QString::fromLatin1(link))->click();
        QWidget *page = f.app().pageStack()->topPage();
        ASSERT_TRUE(f.settle([&] { return page->isVisible(); }));
        // The licence texts too, once unfolded.
        for (QPushButton *toggle : page->findChildren<QPushButton *>())
            toggle->click();
        // Run after unfolding, so the controls inside the opened licence texts are checked as
        // well.
        const QStringList faults = accessFaults(page);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        auto *back = page->findChild<QToolButton *>(QStringLiteral("backButton"));
        ASSERT_TRUE(back);
        EXPECT_EQ(accessible(back)->text(QAccessible::Name), QStringLiteral("Retour"));
        // Popped so that the next link is clicked from the settings base page again.
        f.app().pageStack()->pop();
    }
}

TEST(KeyboardAccessTest, AccessibleActionOnAChoiceDoesWhatAClickDoes)
{
    AppFixture f;
    ASSERT_TRUE(f.start());
    SettingsSection *settings = shownSettings(f);
    ASSERT_TRUE(settings);
    AppShell *shell = f.app().shell();
    const Preferences &preferences = f.app().state().preferences();
    // The control is reached through a function so that it is looked up again after the action,
    // instead of keeping a pointer taken beforehand. done reads the preferences reference, which
    // follows later changes.
    struct Case
    {
        const char *name;
        std::function<QWidget *()> control;
        QString action;
        std::function<bool()> done;
    };
    const Case cases[] = {
        {"language chip toggled",
         [&] { return settings->languageSelector()->segment(SettingsSection::English); },
         QAccessibleActionInterface::toggleAction(),
         [&] {
             return preferences.language == QLatin1String("en");
         }},
        {"unit chip pressed",
         [&] { return settings->unitSelector()->segment(SettingsSection::Inches); },
         QAccessibleActionInterface::pressAction(),
         [&] {
             return preferences.unit == MeasureUnit::inch;
         }},
        {"colour dot pressed", [&] { return disc(settings, MountSurface::floor, 0xFFD9785D); },
         QAccessibleActionInterface::pressAction(),
         [&] {
             return preferences.palette.floor == 0xFFD9785Du;
         }},
        {"colour dot toggled", [&] { return disc(settings, MountSurface::ceiling, 0xFF63A979); },
         QAccessibleActionInterface::toggleAction(),
         [&] {
             return preferences.palette.ceiling == 0xFF63A979u;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget *control = c.control();
        ASSERT_TRUE(control);
        QAccessibleInterface *node = accessible(control);
        // Each choice starts unchecked, so the checks below prove that the action changed
        // something.
        EXPECT_FALSE(node->state().checked);
        node->actionInterface()->doAction(c.action);
        // Waited for because the chosen value reaches the preferences through the app's root only
        // after a turn of the event loop.
        ASSERT_TRUE(f.settle(c.done));
        // What shows as chosen follows the stored value.
        EXPECT_TRUE(f.settle([&] { return accessible(c.control())->state().checked; }));
    }
    // 4284721529 is 0xFF63A979 written in decimal, the ceiling colour toggled above. The store
    // keeps colours in that form, and await blocks until its read completes.
    EXPECT_EQ(await(f.app().state().store()->setting(QStringLiteral("color_ceiling"))),
              QStringLiteral("4284721529"));

    // The sidebar's entries lead to their section the same way.
    SidebarEntry *projects = shell->findChild<SidebarEntry *>(QStringLiteral("sidebarEntry0"));
    ASSERT_TRUE(projects);
    // As in the narrow layout, the sidebar entry switches its section within the action call
    // itself.
    accessible(projects)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(shell->section(), 0);
    EXPECT_TRUE(accessible(projects)->state().checked);
}

TEST(KeyboardAccessTest, TabVisitsEveryControlInTheOrderOfThePageAndSpaceChooses)
{
    AppFixture f;
    ASSERT_TRUE(f.start());
    SettingsSection *settings = shownSettings(f);
    ASSERT_TRUE(settings);
    ASSERT_TRUE(activate(f));
    AppShell *shell = f.app().shell();
    // The expected order follows the page from top to bottom: three sidebar entries, two chips
    // each for language and theme, the floor, xMin and ceiling colour rows, the two unit chips and
    // the four legal links.
    QList<QWidget *> expected;
    for (int i = 0; i < 3; ++i)
        expected << shell->findChild<QWidget *>(QStringLiteral("sidebarEntry%1").arg(i));
    for (SegmentedSelector *selector : {settings->languageSelector(), settings->themeSelector()})
        expected << selector->segment(0) << selector->segment(1);
    for (MountSurface surface : {MountSurface::floor, MountSurface::xMin, MountSurface::ceiling})
        for (ColorDisc *d : settings->paletteRow(surface)->discs())
            expected << d;
    expected << settings->unitSelector()->segment(SettingsSection::Millimeters)
             << settings->unitSelector()->segment(SettingsSection::Inches);
    for (int i = 0; i < 4; ++i)
        expected << settings->findChild<QWidget *>(QStringLiteral("settingsLink%1").arg(i));
    // The order is a cycle; where it starts depends on what had the focus when the page showed.
    QList<QWidget *> stops = tabStops(f);
    // Rotates the recorded cycle so it begins at the first sidebar entry. For example, with the
    // entry at index 3, stops becomes stops[3..] followed by stops[0..2]. The list is left as it
    // is when the entry is already first or is missing, and a missing entry then shows up in the
    // name comparison.
    if (const qsizetype first = stops.indexOf(expected.first()); first > 0)
        stops = stops.mid(first) + stops.first(first);
    EXPECT_EQ(names(stops), names(expected));

    // Space on a focused colour chooses it.
    ColorDisc *green = disc(settings, MountSurface::xMin, 0xFF63A979);
    green->setFocus(Qt::TabFocusReason);
    QTest::keyClick(green, Qt::Key_Space);
    EXPECT_TRUE(
        f.settle([&] { return f.app().state().preferences().palette.wall == 0xFF63A979u; }));
}

namespace {

// Pixels close to the focus ring's colour.
int ringPixels(const QImage &image, const QColor &ring)
{
    // A pixel counts when the sum of its absolute red, green and blue differences from the ring is
    // below 60; alpha is ignored. For example, with a ring of (200,100,50), a pixel of
    // (220,110,60) differs by 20+10+10=40 and counts.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - ring.red()) + qAbs(c.green() - ring.green())
                    + qAbs(c.blue() - ring.blue())
                < 60)
                ++count;
        }
    }
    return count;
}

} // namespace

TEST(KeyboardAccessTest, FocusedControlsShowARingInBothThemes)
{
    AppFixture f;
    ASSERT_TRUE(f.start());
    SettingsSection *settings = shownSettings(f);
    ASSERT_TRUE(settings);
    ASSERT_TRUE(activate(f));
    struct Case
    {
        const char *name;
        std::function<QWidget *()> control;
    };
    const Case cases[] = {
        {"chip",
         [&] {
             return settings->unitSelector()->segment(SettingsSection::Inches);
         }},
        {"selected chip",
         [&] {
             return settings->languageSelector()->segment(SettingsSection::French);
         }},
        {"colour dot",
         [&] {
             return disc(settings, MountSurface::floor, 0xFF79ADE1);
         }},
        {"current colour dot",
         [&] {
             return disc(settings, MountSurface::floor, 0xFFE9A35C);
         }},
        {"legal entry",
         [&] {
             return settings->findChild<QWidget *>(QStringLiteral("settingsLink0"));
         }},
        {"sidebar entry",
         [&] {
             return f.app().shell()->findChild<QWidget *>(QStringLiteral("sidebarEntry1"));
         }},
    };
    // Covers the starting theme first and then beige. Only the beige chip is ever clicked: the
    // anthracite pass relies on anthracite being in force at start, as the first test checks.
    for (TavolThemeStyle style : {TavolThemeStyle::anthracite, TavolThemeStyle::beige}) {
        if (style != f.app().state().preferences().themeStyle) {
            settings->themeSelector()->segment(SettingsSection::Beige)->click();
            ASSERT_TRUE(
                f.settle([&] { return f.app().state().preferences().themeStyle == style; }));
        }
        // The ring colour is taken from the theme of the current pass, since each theme paints its
        // ring in its own colour.
        const QColor ring = TavolTheme::forStyle(style).focusRing();
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (style == TavolThemeStyle::beige ? " beige" : ""));
            QWidget *control = c.control();
            ASSERT_TRUE(control);
            // Focus is moved to the section so the control starts unfocused and the first grab
            // gives the baseline count.
            settings->setFocus();
            ASSERT_FALSE(control->hasFocus());
            const QSize before = control->size();
            const int unfocused = ringPixels(control->grab().toImage(), ring);
            control->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(control->hasFocus());
            const int focused = ringPixels(control->grab().toImage(), ring);
            // At least 30 more ring-coloured pixels are required, so colours already present in
            // the unfocused control, such as a selected chip's fill, do not pass for a ring.
            EXPECT_GT(focused, unfocused + 30) << unfocused << " → " << focused;
            EXPECT_EQ(control->size(), before); // the ring moves nothing
        }
    }
    // Back to anthracite for the tests that follow in this process.
    settings->themeSelector()->segment(SettingsSection::Anthracite)->click();
    ASSERT_TRUE(f.settle(
        [&] { return f.app().state().preferences().themeStyle == TavolThemeStyle::anthracite; }));
}

TEST(KeyboardAccessTest, SidebarEntriesLegalRowsAndColourDotsAnswerTheMouseOver)
{
    AppFixture f;
    ASSERT_TRUE(f.start());
    SettingsSection *settings = shownSettings(f);
    ASSERT_TRUE(settings);
    ASSERT_TRUE(activate(f));
    // Waits until no FadingSnapshot remains among the app's children before any control is
    // grabbed, so the images compared are of settled widgets.
    ASSERT_TRUE(f.settle([&] { return f.app().findChildren<FadingSnapshot *>().isEmpty(); }));
    struct Case
    {
        const char *name;
        QWidget *control;
    };
    const Case cases[] = {
        {"sidebar entry", f.app().shell()->findChild<QWidget *>(QStringLiteral("sidebarEntry0"))},
        {"legal row", settings->findChild<QWidget *>(QStringLiteral("settingsLink2"))},
        {"colour dot", disc(settings, MountSurface::xMin, 0xFFD7B861)},
        {"chip", settings->unitSelector()->segment(SettingsSection::Inches)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.control);
        // Scrolls the control into view so that the mouse moves below really land on it.
        f.app().shell()->findChild<QScrollArea *>()->ensureWidgetVisible(c.control);
        // Moves the pointer to a point 2 pixels inside the window's bottom-left corner, off every
        // control, and waits until the control no longer reports it. This gives a plain image to
        // compare against.
        QTest::mouseMove(&f.window(), QPoint(2, f.window().height() - 2));
        ASSERT_TRUE(f.settle([&] { return !c.control->underMouse(); }));
        const QImage plain = c.control->grab().toImage();
        QTest::mouseMove(c.control, c.control->rect().center() - QPoint(0, 6));
        ASSERT_TRUE(f.settle([&] { return c.control->underMouse(); }));
        // The hover state must show in the painting itself. Any pixel difference from the plain
        // grab counts.
        EXPECT_NE(c.control->grab().toImage(), plain);
    }
}

TEST(KeyboardAccessTest, ShellPassesEveryChoiceOnAsASignal)
{
    AppFixture f;
    ASSERT_TRUE(f.start());
    SettingsSection *settings = shownSettings(f);
    ASSERT_TRUE(settings);
    AppShell *shell = f.app().shell();
    // The spies observe the shell's outgoing requests. The stored preferences are checked only at
    // the end, for the unit.
    QSignalSpy language(shell, &AppShell::languageChangeRequested);
    QSignalSpy unit(shell, &AppShell::measureUnitChangeRequested);
    QSignalSpy theme(shell, &AppShell::themeChangeRequested);
    QSignalSpy palette(shell, &AppShell::paletteChangeRequested);
    settings->languageSelector()->segment(SettingsSection::English)->click();
    settings->unitSelector()->segment(SettingsSection::Inches)->click();
    // The theme in force is no request.
    settings->themeSelector()->segment(SettingsSection::Anthracite)->click();
    disc(settings, MountSurface::xMin, 0xFFB59BE0)->click();
    // Exactly one signal per new choice: a single click must not emit the same request twice.
    ASSERT_EQ(language.size(), 1);
    EXPECT_EQ(language.at(0).at(0).toString(), QStringLiteral("en"));
    ASSERT_EQ(unit.size(), 1);
    EXPECT_EQ(unit.at(0).at(0).value<MeasureUnit>(), MeasureUnit::inch);
    EXPECT_EQ(theme.size(), 0);
    ASSERT_EQ(palette.size(), 1);
    // The request carries the whole palette. The surfaces not clicked keep their values, so the
    // floor is still the default.
    const auto asked = palette.at(0).at(0).value<SurfacePalette>();
    EXPECT_EQ(asked.wall, 0xFFB59BE0u);
    EXPECT_EQ(asked.floor, SurfacePalette::kDefaultFloor);
    // The shown choice waits for the root's answer.
    EXPECT_EQ(settings->unitSelector()->selected(), SettingsSection::Millimeters);
    EXPECT_TRUE(
        f.settle([&] { return settings->unitSelector()->selected() == SettingsSection::Inches; }));
}

TEST(KeyboardAccessTest, ColourNamesInBothLanguagesWithAFallback)
{
    const Strings french = Strings::load(QStringLiteral("fr"));
    const Strings english = Strings::load(QStringLiteral("en"));
    const struct
    {
        const char *name;
        quint32 argb;
        const Strings &strings;
        const char *expected;
    } cases[] = {
        {"sky blue, French", 0xFF79ADE1, french, "Bleu ciel"},
        {"sky blue, English", 0xFF79ADE1, english, "Sky blue"},
        {"slate, English", 0xFF84949F, english, "Slate grey"},
        {"custom, French", 0xFF0000FF, french, "Couleur personnalisée #0000FF"},
        {"custom, English", 0xFF123456, english, "Custom colour #123456"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Known colours get their translated name. Any other value falls back to the localised
        // word for a custom colour plus its RGB in hex, without alpha, such as #123456 for
        // 0xFF123456.
        EXPECT_EQ(colorName(c.argb, c.strings), QString::fromUtf8(c.expected));
    }
    // Every offered colour has a name of its own.
    QSet<QString> names;
    // The names go into a set, so equal names would collapse. An equal count shows they are
    // distinct, and the absence of '#' shows that none fell back to the custom form.
    for (quint32 argb : paletteChoices())
        names.insert(colorName(argb, french));
    EXPECT_EQ(names.size(), paletteChoices().size());
    for (const QString &name : names)
        EXPECT_FALSE(name.contains(QLatin1Char('#'))) << name.toStdString();
}
