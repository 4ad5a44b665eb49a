#pragma once

#include "core/enums.h"
#include "platform/row_map.h"

#include <QString>

namespace tavolune {

// A reusable support pattern of the template library. Supports copy its values and keep no link.
struct SupportTemplate
{
    QString id;
    QString name;
    double lengthMm = 0;
    double widthMm = 0;
    double thicknessMm = 0;
    int holeCount = 0;
    double holeDiameterMm = 0;
    double spacingXmm = 0;
    double spacingYmm = 0;
    SupportKind kind = SupportKind::plate;
    double supportHeightMm = 0;
    double pipeDiameterMm = 0;

    static SupportTemplate fromMap(const RowMap &row);
    // The 12-key row form: id, name, length_mm, width_mm, thickness_mm, hole_count,
    // hole_diameter_mm, spacing_x_mm, spacing_y_mm, support_kind, support_height_mm,
    // pipe_diameter_mm.
    RowMap toMap() const;
};

} // namespace tavolune
