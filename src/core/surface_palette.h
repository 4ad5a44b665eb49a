#pragma once

#include "core/enums.h"

#include <QtGlobal>

#include <optional>

namespace tavolune {

// The user's colours for the surfaces a support can be fixed to, as 32-bit ARGB. The four walls
// share one colour. Used by the drawing, the legends and the report figures.
struct SurfacePalette
{
    static constexpr quint32 kDefaultFloor = 0xFFE9A35C;   // orange
    static constexpr quint32 kDefaultWall = 0xFF79ADE1;    // blue
    static constexpr quint32 kDefaultCeiling = 0xFFB59BE0; // violet

    quint32 floor = kDefaultFloor;
    quint32 wall = kDefaultWall;
    quint32 ceiling = kDefaultCeiling;

    SurfacePalette copyWith(std::optional<quint32> floor = std::nullopt,
                            std::optional<quint32> wall = std::nullopt,
                            std::optional<quint32> ceiling = std::nullopt) const
    {
        return {floor.value_or(this->floor), wall.value_or(this->wall),
                ceiling.value_or(this->ceiling)};
    }

    quint32 colorFor(MountSurface surface) const
    {
        switch (surface) {
        case MountSurface::floor:
            return floor;
        case MountSurface::ceiling:
            return ceiling;
        default:
            return wall;
        }
    }

    bool operator==(const SurfacePalette &) const = default;
};

} // namespace tavolune
