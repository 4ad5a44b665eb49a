#pragma once

#include "core/enums.h"
#include "platform/row_map.h"

#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace tavolune {

// One of the 19 fields a support carries besides its two identifiers: its database column, which
// is also its key in the older project-file layout, and its key in the current layout.
struct SupportField
{
    std::string_view column;
    std::string_view fileKey;
};

// In row order; the database row is "id", "room_id", then these columns.
inline constexpr std::array<SupportField, 19> kSupportFields{{
    {"label", "label"},
    {"surface", "surface"},
    {"x_mm", "xMm"},
    {"y_mm", "yMm"},
    {"z_mm", "zMm"},
    {"plate_length_mm", "plateLengthMm"},
    {"plate_width_mm", "plateWidthMm"},
    {"plate_thickness_mm", "plateThicknessMm"},
    {"hole_count", "holeCount"},
    {"hole_diameter_mm", "holeDiameterMm"},
    {"spacing_x_mm", "spacingXmm"},
    {"spacing_y_mm", "spacingYmm"},
    {"rotation_deg", "rotationDeg"},
    {"support_kind", "kind"},
    {"support_height_mm", "supportHeightMm"},
    {"pipe_diameter_mm", "pipeDiameterMm"},
    {"route_order", "routeOrder"},
    {"model", "model"},
    {"notes", "notes"},
}};

// One support fixed on a room surface: a drilled base plate, or a pipe saddle that also carries a
// pipe and takes a place in the room's pipe route.
struct SupportPlacement
{
    QString id;
    QString roomId;
    QString label;
    MountSurface surface = MountSurface::floor;
    double xMm = 0;
    double yMm = 0;
    double zMm = 0;
    double plateLengthMm = 0;
    double plateWidthMm = 0;
    double plateThicknessMm = 10;
    int holeCount = 4;
    double holeDiameterMm = 12;
    double spacingXmm = 100;
    double spacingYmm = 60;
    double rotationDeg = 0;
    SupportKind kind = SupportKind::plate;
    double supportHeightMm = 0;
    double pipeDiameterMm = 0;
    int routeOrder = 0; // 0: not numbered
    QString model = QStringLiteral("Platine standard");
    QString notes;

    // Throws StateError("Unknown support surface") for anything but the six stored names.
    static SupportPlacement fromMap(const RowMap &row);
    // The 21-key row form, in the order of rowColumns().
    RowMap toMap() const;
    static const QStringList &rowColumns();

    SupportPlacement copyWith(std::optional<double> xMm = std::nullopt,
                              std::optional<double> yMm = std::nullopt,
                              std::optional<double> zMm = std::nullopt,
                              std::optional<double> rotationDeg = std::nullopt) const;

    bool isPipeSaddle() const { return kind == SupportKind::pipeSaddle; }
    // Height of the pipe axis above the floor.
    double pipeAxisHeightMm() const { return zMm + supportHeightMm + pipeDiameterMm / 2; }
};

} // namespace tavolune
