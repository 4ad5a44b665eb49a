#pragma once

#include <QString>

#include <array>

namespace tavolune {

// How the stored text of a setting reads.
enum class SettingType {
    text,      // an identifier or a name, as written
    choice,    // the stored name of one of a few values ("fr", "inch", "fortyFive", "beige")
    color,     // an ARGB colour as a decimal number (core/saved_color.h)
    number,    // a decimal number with a point ("5.0")
    timestamp, // ISO 8601 in UTC (core/record_id.h)
    flag,      // "1" once a one-time step has run; its presence is what counts
};

// One row of the settings table. Databases already hold these names: they never change.
struct SettingKey
{
    const char *name;
    SettingType type;
    // What a missing row reads as; empty when the reader has no value to assume (an id, a flag).
    const char *fallback;

    QString key() const { return QString::fromLatin1(name); }
    QString fallbackText() const { return QString::fromLatin1(fallback); }
};

// A setting kept for each room: its row's name is the prefix followed by the room's id, so the
// signature of every reader and writer asks for the room.
struct RoomSettingKey
{
    SettingKey prefix;

    QString key(const QString &roomId) const { return prefix.key() + roomId; }
    QString fallbackText() const { return prefix.fallbackText(); }
};

// A setting kept for each project: its row's name is the prefix followed by the project's id.
struct ProjectSettingKey
{
    SettingKey prefix;

    QString key(const QString &projectId) const { return prefix.key() + projectId; }
    QString fallbackText() const { return prefix.fallbackText(); }
};

// A setting kept for each kind of file the file chooser opens or saves ("save_pdf",
// "open_tavolune").
struct FileKindSettingKey
{
    SettingKey prefix;

    QString key(const QString &kind) const { return prefix.key() + kind; }
};

namespace settingKeys {

// Preferences of the whole application.
inline constexpr SettingKey language{"language", SettingType::choice, "fr"};
inline constexpr SettingKey measureUnit{"measure_unit", SettingType::choice, "mm"};
inline constexpr SettingKey desktopTheme{"desktop_theme", SettingType::choice, "anthracite"};
// The default palette's colours (SurfacePalette::kDefaultFloor and the others).
inline constexpr SettingKey colorFloor{"color_floor", SettingType::color, "4293501788"};
inline constexpr SettingKey colorWall{"color_wall", SettingType::color, "4286164449"};
inline constexpr SettingKey colorCeiling{"color_ceiling", SettingType::color, "4290092000"};

// Per room.
inline constexpr RoomSettingKey workspaceSnapMm{{"workspace_snap_mm_", SettingType::number, "1.0"}};
inline constexpr RoomSettingKey pipeRouteMode{{"pipe_route_mode_", SettingType::choice, "ninety"}};

// Per project: the language its reports are written in ("fr", "en").
inline constexpr ProjectSettingKey reportLanguage{{"report_language_", SettingType::choice, "fr"}};
// Per project: whether its reports carry the photos ("on", "off"); "auto", as when none is stored,
// means they do when there are photos.
inline constexpr ProjectSettingKey reportPhotos{{"report_photos_", SettingType::choice, "auto"}};

// The last workspace opened, for the shortcut back into it.
inline constexpr SettingKey lastProjectId{"last_project_id", SettingType::text, ""};
inline constexpr SettingKey lastRoomId{"last_room_id", SettingType::text, ""};
inline constexpr SettingKey lastWorkspaceAt{"last_workspace_at", SettingType::timestamp, ""};

// The main window's size, place and maximised state (QWidget::saveGeometry, in base64).
inline constexpr SettingKey windowGeometry{"window_geometry", SettingType::text, ""};
// The last folder the file chooser used, per kind of file.
inline constexpr FileKindSettingKey fileChooserFolder{
    {"file_chooser_folder_", SettingType::text, ""}};

// One-time seed steps of the store's open, each done once per database.
inline constexpr SettingKey demoSeeded{"demo_seeded", SettingType::flag, ""};
inline constexpr SettingKey demoSupportsSeeded{"demo_supports_seeded", SettingType::flag, ""};
inline constexpr SettingKey supportTemplatesSeeded{"support_templates_seeded", SettingType::flag,
                                                   ""};
inline constexpr SettingKey pipeSupportTemplateSeeded{"pipe_support_template_seeded",
                                                      SettingType::flag, ""};

// The whole table (per-room keys by their prefix), for the checks that keep it whole.
inline constexpr std::array all{language,
                                measureUnit,
                                desktopTheme,
                                colorFloor,
                                colorWall,
                                colorCeiling,
                                workspaceSnapMm.prefix,
                                pipeRouteMode.prefix,
                                reportLanguage.prefix,
                                reportPhotos.prefix,
                                lastProjectId,
                                lastRoomId,
                                lastWorkspaceAt,
                                windowGeometry,
                                fileChooserFolder.prefix,
                                demoSeeded,
                                demoSupportsSeeded,
                                supportTemplatesSeeded,
                                pipeSupportTemplateSeeded};

} // namespace settingKeys
} // namespace tavolune
