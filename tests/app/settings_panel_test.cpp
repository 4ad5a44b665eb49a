// The settings panel driven as a user would, on the real root and a real store.

#include "app/root/tavolune_app.h"
#include "app/shell/app_shell.h"
#include "app/shell/palette_row.h"
#include "app/shell/section_heading.h"
#include "app/shell/settings_section.h"
#include "app/widgets/segmented_selector.h"
#include "core/database/local_store.h"
#include "tests/app/app_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

// Clicks at the widget's centre, as a pointer would.
void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Expects the section to hold a QLabel named sectionHeading; without one the pointer is
// dereferenced as it is.
QString headingText(const SettingsSection *section)
{
    return section->findChild<QLabel *>(QStringLiteral("sectionHeading"))->text();
}

// Reads the key back through the app's own store and waits for the answer. Tests use it to check
// what was written, not only the state in memory.
std::optional<QString> stored(AppFixture &f, const char *key)
{
    return await(f.app().state().store()->setting(QString::fromLatin1(key)));
}

// Returns the first disc in the surface's row whose colour equals argb, or nullptr when none does.
ColorDisc *disc(SettingsSection *section, MountSurface surface, quint32 argb)
{
    for (ColorDisc *d : section->paletteRow(surface)->discs())
        if (d->argb() == argb)
            return d;
    return nullptr;
}

// Returns nullopt when no disc in the row is marked current, as with a stored colour that matches
// none of the choices.
std::optional<quint32> currentColour(SettingsSection *section, MountSurface surface)
{
    for (ColorDisc *d : section->paletteRow(surface)->discs())
        if (d->isCurrent())
            return d->argb();
    return std::nullopt;
}

} // namespace

TEST(SettingsPanelTest, FirstStartShowsFrenchMillimetresAnthraciteAndDefaultColours)
{
    AppFixture f;
    ASSERT_TRUE(f.start());
    SettingsSection *settings = f.openSettings();
    ASSERT_TRUE(settings);
    EXPECT_EQ(headingText(settings), QStringLiteral("Réglages"));
    EXPECT_EQ(settings->languageSelector()->selected(), SettingsSection::French);
    EXPECT_EQ(settings->unitSelector()->selected(), SettingsSection::Millimeters);
    EXPECT_EQ(settings->themeSelector()->selected(), SettingsSection::Anthracite);
    EXPECT_EQ(currentColour(settings, MountSurface::floor), 0xFFE9A35Cu);
    EXPECT_EQ(currentColour(settings, MountSurface::xMin), 0xFF79ADE1u);
    EXPECT_EQ(currentColour(settings, MountSurface::ceiling), 0xFFB59BE0u);
    // The application palette's Window colour shows the anthracite theme reaching the whole
    // interface, not only the selector.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).rgba(), 0xFF0E1114u);
    // Qt's own texts follow the interface language.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
}

TEST(SettingsPanelTest, LanguageSwitchDisablesTheChoicesThenRebuildsTheTexts)
{
    AppFixture f;
    ASSERT_TRUE(f.start());
    SettingsSection *settings = f.openSettings();
    ASSERT_TRUE(settings);
    SegmentedSelector *language = settings->languageSelector();

    // The checks that follow run right after the click, with no wait, while the write is still
    // pending.
    click(language->segment(SettingsSection::English));
    // The write runs on the database thread: both choices wait for it.
    EXPECT_TRUE(f.app().state().savingLanguage());
    EXPECT_FALSE(language->segment(SettingsSection::English)->isEnabled());
    EXPECT_FALSE(language->segment(SettingsSection::French)->isEnabled());
    // The selection stays on French until the write has finished.
    EXPECT_EQ(language->selected(), SettingsSection::French);

    ASSERT_TRUE(f.settle([&] { return !f.app().state().savingLanguage(); }));
    EXPECT_TRUE(language->segment(SettingsSection::English)->isEnabled());
    EXPECT_TRUE(language->segment(SettingsSection::French)->isEnabled());
    EXPECT_EQ(language->selected(), SettingsSection::English);
    EXPECT_EQ(headingText(settings), QStringLiteral("Settings"));
    EXPECT_EQ(settings->unitSelector()->segment(SettingsSection::Millimeters)->text(),
              QStringLiteral("Millimetres"));
    EXPECT_EQ(f.app().strings()(QStringLiteral("retry")), QStringLiteral("Retry"));
    // The app's strings and those found from a widget inside the settings both answer in English,
    // so both lookups follow the switch.
    EXPECT_EQ(Strings::of(settings)(QStringLiteral("retry")), QStringLiteral("Retry"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    EXPECT_EQ(stored(f, "language"), QStringLiteral("en"));

    click(language->segment(SettingsSection::French));
    ASSERT_TRUE(f.settle([&] { return language->selected() == SettingsSection::French; }));
    EXPECT_EQ(headingText(settings), QStringLiteral("Réglages"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
}

TEST(SettingsPanelTest, UnitSwitchDisablesItsChoicesWhileWriting)
{
    AppFixture f;
    ASSERT_TRUE(f.start());
    SettingsSection *settings = f.openSettings();
    SegmentedSelector *unit = settings->unitSelector();

    click(unit->segment(SettingsSection::Inches));
    EXPECT_FALSE(unit->segment(SettingsSection::Inches)->isEnabled());
    EXPECT_FALSE(unit->segment(SettingsSection::Millimeters)->isEnabled());
    // Only the unit is busy.
    EXPECT_TRUE(settings->languageSelector()->segment(SettingsSection::English)->isEnabled());
    // Inches becoming enabled again is the sign that the unit write has finished.
    ASSERT_TRUE(f.settle([&] { return unit->segment(SettingsSection::Inches)->isEnabled(); }));
    EXPECT_EQ(unit->selected(), SettingsSection::Inches);
    EXPECT_EQ(f.app().state().preferences().unit, MeasureUnit::inch);
    EXPECT_EQ(stored(f, "measure_unit"), QStringLiteral("inch"));
}

TEST(SettingsPanelTest, PaletteChoiceChangesOnlyItsSurface)
{
    AppFixture f;
    ASSERT_TRUE(f.start());
    SettingsSection *settings = f.openSettings();
    ColorDisc *choice = disc(settings, MountSurface::floor, 0xFFD9785D);
    ASSERT_TRUE(choice);
    // The tooltip shows the RGB part as hex, without the alpha byte.
    EXPECT_EQ(choice->toolTip(), QStringLiteral("#D9785D"));

    click(choice);
    ASSERT_TRUE(
        f.settle([&] { return f.app().state().preferences().palette.floor == 0xFFD9785Du; }));
    const SurfacePalette palette = f.app().state().preferences().palette;
    EXPECT_EQ(palette.wall, SurfacePalette::kDefaultWall);
    EXPECT_EQ(palette.ceiling, SurfacePalette::kDefaultCeiling);
    EXPECT_EQ(currentColour(settings, MountSurface::floor), 0xFFD9785Du);
    EXPECT_EQ(currentColour(settings, MountSurface::xMin), 0xFF79ADE1u);
    EXPECT_EQ(currentColour(settings, MountSurface::ceiling), 0xFFB59BE0u);
    // Colours are stored as the ARGB value in decimal: 0xFFD9785D is 4292442205. The wall key
    // holds 4286164449, which is 0xFF79ADE1, the default of the xMin row, so that row reads its
    // colour from the wall setting.
    EXPECT_EQ(stored(f, "color_floor"), QStringLiteral("4292442205"));
    EXPECT_EQ(stored(f, "color_wall"), QStringLiteral("4286164449"));

    click(disc(settings, MountSurface::ceiling, 0xFF84949F));
    ASSERT_TRUE(
        f.settle([&] { return f.app().state().preferences().palette.ceiling == 0xFF84949Fu; }));
    EXPECT_EQ(f.app().state().preferences().palette.floor, 0xFFD9785Du);
    EXPECT_EQ(f.app().state().preferences().palette.wall, SurfacePalette::kDefaultWall);
}

TEST(SettingsPanelTest, StoredColourOutsideTheChoicesSelectsNothing)
{
    AppFixture f;
    f.presetSettings({{"color_floor", "4278190335"}}); // 0xFF0000FF
    ASSERT_TRUE(f.start());
    SettingsSection *settings = f.openSettings();
    EXPECT_EQ(currentColour(settings, MountSurface::floor), std::nullopt);
    EXPECT_EQ(currentColour(settings, MountSurface::xMin), 0xFF79ADE1u);
}

TEST(SettingsPanelTest, BeigeSwitchesTheWholeInterfaceAndKeepsThePalette)
{
    AppFixture f;
    ASSERT_TRUE(f.start());
    SettingsSection *settings = f.openSettings();
    click(settings->themeSelector()->segment(SettingsSection::Beige));
    ASSERT_TRUE(f.settle(
        [&] { return f.app().state().preferences().themeStyle == TavolThemeStyle::beige; }));
    EXPECT_EQ(settings->themeSelector()->selected(), SettingsSection::Beige);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).rgba(), 0xFFF1ECE2u);
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("#fffcf7")));
    // Changing the theme leaves the surface colours at their defaults.
    EXPECT_EQ(f.app().state().preferences().palette, SurfacePalette());
    EXPECT_EQ(stored(f, "desktop_theme"), QStringLiteral("beige"));
    // Back to anthracite for the tests that follow in this process.
    click(settings->themeSelector()->segment(SettingsSection::Anthracite));
    ASSERT_TRUE(f.settle(
        [&] { return f.app().state().preferences().themeStyle == TavolThemeStyle::anthracite; }));
}

TEST(SettingsPanelTest, PreferencesSurviveARestart)
{
    AppFixture first;
    ASSERT_TRUE(first.start());
    SettingsSection *settings = first.openSettings();
    click(settings->unitSelector()->segment(SettingsSection::Inches));
    // Each change is settled before the next click, so no click lands on choices that a pending
    // write has disabled.
    ASSERT_TRUE(first.settle([&] { return !first.app().state().savingUnit(); }));
    click(disc(settings, MountSurface::xMin, 0xFF63A979));
    ASSERT_TRUE(first.settle(
        [&] { return first.app().state().preferences().palette.wall == 0xFF63A979u; }));
    click(settings->languageSelector()->segment(SettingsSection::English));
    ASSERT_TRUE(first.settle([&] { return first.app().state().preferences().language == "en"; }));

    // A second application on the same data folder.
    TavoluneApp second([&first] { return LocalStore::open(first.databases().service()); });
    second.show();
    // A shell appears only once the store has opened, with up to 10 seconds allowed; the
    // preferences are read after that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.shell() != nullptr; }, 10000));
    EXPECT_EQ(second.state().preferences().language, QStringLiteral("en"));
    EXPECT_EQ(second.state().preferences().unit, MeasureUnit::inch);
    EXPECT_EQ(second.state().preferences().palette.wall, 0xFF63A979u);
}
