// The settings table: the names existing databases hold, and fallbacks that agree with what each
// reader assumes when a row is missing.

#include "core/enums.h"
#include "core/saved_color.h"
#include "core/settings_keys.h"
#include "core/surface_palette.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace tavolune;

// Each row pairs a key with the exact text existing databases store and its type. Prefixed keys
// are checked by their prefix, which an id completes at use.
TEST(SettingsKeys, StoredNamesStayAsDatabasesHoldThem)
{
    const struct
    {
        SettingKey key;
        const char *stored;
        SettingType type;
    } table[] = {
        {settingKeys::language, "language", SettingType::choice},
        {settingKeys::measureUnit, "measure_unit", SettingType::choice},
        {settingKeys::desktopTheme, "desktop_theme", SettingType::choice},
        {settingKeys::colorFloor, "color_floor", SettingType::color},
        {settingKeys::colorWall, "color_wall", SettingType::color},
        {settingKeys::colorCeiling, "color_ceiling", SettingType::color},
        {settingKeys::workspaceSnapMm.prefix, "workspace_snap_mm_", SettingType::number},
        {settingKeys::pipeRouteMode.prefix, "pipe_route_mode_", SettingType::choice},
        {settingKeys::reportLanguage.prefix, "report_language_", SettingType::choice},
        {settingKeys::reportPhotos.prefix, "report_photos_", SettingType::choice},
        {settingKeys::lastProjectId, "last_project_id", SettingType::text},
        {settingKeys::lastRoomId, "last_room_id", SettingType::text},
        {settingKeys::lastWorkspaceAt, "last_workspace_at", SettingType::timestamp},
        {settingKeys::windowGeometry, "window_geometry", SettingType::text},
        {settingKeys::fileChooserFolder.prefix, "file_chooser_folder_", SettingType::text},
        {settingKeys::demoSeeded, "demo_seeded", SettingType::flag},
        {settingKeys::demoSupportsSeeded, "demo_supports_seeded", SettingType::flag},
        {settingKeys::supportTemplatesSeeded, "support_templates_seeded", SettingType::flag},
        {settingKeys::pipeSupportTemplateSeeded, "pipe_support_template_seeded", SettingType::flag},
    };
    // Equal counts, together with the per-index check below, mean this table lists every key of
    // settingKeys::all in the same order. A key added to all without a row here fails.
    ASSERT_EQ(std::size(table), settingKeys::all.size());
    QSet<QString> names;
    for (std::size_t i = 0; i < std::size(table); ++i) {
        SCOPED_TRACE(table[i].stored);
        EXPECT_EQ(table[i].key.key(), QLatin1String(table[i].stored));
        EXPECT_EQ(table[i].key.type, table[i].type);
        EXPECT_EQ(settingKeys::all[i].key(), table[i].key.key()); // the list holds every key
        names.insert(table[i].key.key());
    }
    // A set of stored names as large as all proves that no two keys share a stored name.
    EXPECT_EQ(names.size(), qsizetype(settingKeys::all.size()));
    // A prefixed key appends the id with no separator: "workspace_snap_mm_" plus "room-7" gives
    // "workspace_snap_mm_room-7".
    EXPECT_EQ(settingKeys::workspaceSnapMm.key(QStringLiteral("room-7")),
              QStringLiteral("workspace_snap_mm_room-7"));
    EXPECT_EQ(settingKeys::pipeRouteMode.key(QStringLiteral("r")),
              QStringLiteral("pipe_route_mode_r"));
    EXPECT_EQ(settingKeys::reportLanguage.key(QStringLiteral("project-3")),
              QStringLiteral("report_language_project-3"));
}

// A fallback text must decode to the same value its reader uses when the row is missing.
TEST(SettingsKeys, FallbacksAreTheReadersDefaults)
{
    // Each colour fallback is parsed with savedColor and must equal the palette default. For the
    // floor the check also runs the other way, through colorSettingText.
    EXPECT_EQ(savedColor(settingKeys::colorFloor.fallbackText(), 0), SurfacePalette::kDefaultFloor);
    EXPECT_EQ(savedColor(settingKeys::colorWall.fallbackText(), 0), SurfacePalette::kDefaultWall);
    EXPECT_EQ(savedColor(settingKeys::colorCeiling.fallbackText(), 0),
              SurfacePalette::kDefaultCeiling);
    EXPECT_EQ(colorSettingText(SurfacePalette::kDefaultFloor),
              settingKeys::colorFloor.fallbackText());
    EXPECT_EQ(settingKeys::measureUnit.fallbackText(), storedName(MeasureUnit::mm));
    EXPECT_EQ(settingKeys::pipeRouteMode.fallbackText(), storedName(PipeRouteMode::ninety));
    // The snap fallback is 1 formatted with one decimal, so the stored text must be "1.0".
    EXPECT_EQ(settingKeys::workspaceSnapMm.fallbackText(), QString::number(1.0, 'f', 1));
    // Flag, text and timestamp keys must have an empty fallback, and every other type a non-empty
    // one. A new choice, colour or number key without a fallback fails here.
    for (const SettingKey &key : settingKeys::all) {
        if (key.type == SettingType::flag || key.type == SettingType::text
            || key.type == SettingType::timestamp)
            EXPECT_TRUE(key.fallbackText().isEmpty()) << key.name;
        else
            EXPECT_FALSE(key.fallbackText().isEmpty()) << key.name;
    }
}
