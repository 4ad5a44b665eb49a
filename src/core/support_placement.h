#pragma once

#include "core/enums.h"
#include "platform/row_map.h"

#include <QString>

#include <optional>

namespace tavolune {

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
