/*
 * Tests how a theme setting is read and stored, which colours each style gives, and how a theme
 * reaches a QPalette and a style sheet. It also tests that SurfacePalette::copyWith changes only
 * the surface it is given. Reading a setting is exact: only the lowercase word picks beige, and
 * anything else, including no setting at all, falls back to anthracite.
 */
#include "app/theme/tavol_theme.h"
#include "core/surface_palette.h"

#include <gtest/gtest.h>

#include <QPalette>

using namespace tavolune;

TEST(ThemeTest, StyleFromSettingIsExactlyBeigeOrAnthracite)
{
    EXPECT_EQ(themeStyleFromSetting(QStringLiteral("beige")), TavolThemeStyle::beige);
    // Case and leading spaces are not forgiven: a near miss falls back to anthracite rather than
    // beige.
    EXPECT_EQ(themeStyleFromSetting(QStringLiteral("Beige")), TavolThemeStyle::anthracite);
    EXPECT_EQ(themeStyleFromSetting(QStringLiteral(" beige")), TavolThemeStyle::anthracite);
    EXPECT_EQ(themeStyleFromSetting(QStringLiteral("anthracite")), TavolThemeStyle::anthracite);
    // An absent setting gives the same fallback as an unknown one.
    EXPECT_EQ(themeStyleFromSetting(std::nullopt), TavolThemeStyle::anthracite);
    // storedName gives back exactly the words themeStyleFromSetting accepts, so a stored style
    // reads back as itself.
    EXPECT_EQ(storedName(TavolThemeStyle::beige), QStringLiteral("beige"));
    EXPECT_EQ(storedName(TavolThemeStyle::anthracite), QStringLiteral("anthracite"));
}

TEST(ThemeTest, ForStyleGivesTheTableColours)
{
    const TavolTheme dark = TavolTheme::forStyle(TavolThemeStyle::anthracite);
    EXPECT_TRUE(dark.dark);
    // Exact ARGB values, alpha included, so any change to the colour table must be mirrored here.
    EXPECT_EQ(dark.pageBackground.rgba(), 0xFF0E1114u);
    EXPECT_EQ(dark.primary.rgba(), 0xFFA8BDD1u);
    EXPECT_EQ(dark.surface.rgba(), 0xFF1B1F24u);
    EXPECT_EQ(dark.inputFill.rgba(), 0xFF10161Bu);
    EXPECT_EQ(dark.snackBarBackground.rgba(), 0xFFDDE6EEu);
    const TavolTheme light = TavolTheme::forStyle(TavolThemeStyle::beige);
    EXPECT_FALSE(light.dark);
    EXPECT_EQ(light.pageBackground.rgba(), 0xFFF1ECE2u);
    EXPECT_EQ(light.primary.rgba(), 0xFF655F55u);
    EXPECT_EQ(light.error.rgba(), 0xFF9B3D35u);
    EXPECT_EQ(light.onError.rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(light.titleBarText.rgba(), 0xFF282722u);
    EXPECT_EQ(light.navigationRailIndicator.rgba(), 0xFFE2D8C8u);
}

TEST(ThemeTest, PaletteAndStyleSheetCarryTheTheme)
{
    // Both named constructors go through the same checks, and the trace names the failing one by
    // its dark flag.
    for (const TavolTheme &theme : {TavolTheme::anthracite(), TavolTheme::beige()}) {
        SCOPED_TRACE(theme.dark ? "anthracite" : "beige");
        const QPalette palette = theme.palette();
        EXPECT_EQ(palette.color(QPalette::Window), theme.pageBackground);
        EXPECT_EQ(palette.color(QPalette::Base), theme.inputFill);
        EXPECT_EQ(palette.color(QPalette::Highlight), theme.primary);
        const QString css = theme.styleSheet();
        // An '@' left in the sheet means a placeholder in the template was not substituted.
        EXPECT_FALSE(css.contains(QLatin1Char('@'))) << "unreplaced token";
        // QColor::name() gives the #rrggbb form, so the sheet must spell the focused border colour
        // that way.
        EXPECT_TRUE(css.contains(theme.inputBorderFocused.name()));
        EXPECT_TRUE(css.contains(QStringLiteral("border-radius: 7px")));
    }
}

TEST(ThemeTest, PaletteCopyKeepsTheOtherSurfaces)
{
    const SurfacePalette defaults;
    // The first argument is left empty and the second is set, so only the wall changes; floor and
    // ceiling keep their defaults.
    const SurfacePalette walls = defaults.copyWith(std::nullopt, 0xFF63A979);
    EXPECT_EQ(walls.floor, SurfacePalette::kDefaultFloor);
    EXPECT_EQ(walls.wall, 0xFF63A979u);
    EXPECT_EQ(walls.ceiling, SurfacePalette::kDefaultCeiling);
}
