#pragma once

#include "core/enums.h"
#include "core/surface_palette.h"

#include <QByteArray>
#include <QList>
#include <QPointF>

namespace tavolune {

struct Room;
struct SupportPlacement;

namespace exports {

// Layer names of the plan, as the design offices that receive it expect them.
inline constexpr const char *kFloorLayer = "SOL";
inline constexpr const char *kWallLayer = "MURS";
inline constexpr const char *kCeilingLayer = "PLAFOND";
inline constexpr const char *kPipeLayer = "TUYAUTERIE";
inline constexpr const char *kDimensionLayer = "COTES";
inline constexpr const char *kTextLayer = "TEXTES";

// The room's plan as an AutoCAD 2000 DXF file in survey coordinates: the survey origin at (0, 0),
// X and Y as the report reads them, millimetres. The room outline and the wall markers on "MURS";
// floor and ceiling plates as their turned outlines with their holes on "SOL" and "PLAFOND"; the
// pipe route on "TUYAUTERIE"; the room's dimensions and the origin on "COTES"; every support's
// number and label on "TEXTES". Positions are the stored ones, not pulled into the room as the
// report's schematic figure does: a CAD user measures on this drawing.
QByteArray planDxf(const Room &room, const QList<SupportPlacement> &supports,
                   const SurfacePalette &palette, PipeRouteMode mode);

// The four corners of a floor or ceiling plate in plan coordinates, turned by its rotation
// (counter-clockwise seen from above, as the workspace turns it).
QList<QPointF> plateCorners(const SupportPlacement &support);

} // namespace exports
} // namespace tavolune
