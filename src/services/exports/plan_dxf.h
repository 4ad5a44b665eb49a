#pragma once

#include "core/enums.h"
#include "core/surface_palette.h"

#include <QByteArray>
#include <QList>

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

// The room's plan as an AutoCAD 2000 DXF file in millimetres, the survey origin at (0, 0). It is
// never the mirror image of the report's top view: when the survey frame is the plan turned, the
// drawing is in survey coordinates, X and Y as the report reads them; when the survey frame is
// the plan's mirror image (swapped axes, or an origin corner that flips one axis), the drawing
// keeps the plan's axes and a note on "TEXTES" says how X and Y read off it. The room outline and
// the wall markers on "MURS"; floor and ceiling plates as their turned outlines with their holes
// on "SOL" and "PLAFOND"; the pipe route on "TUYAUTERIE"; the room's dimensions and the origin on
// "COTES"; every support's number and label on "TEXTES", the last two layers in colour 7. Every
// text is left-justified at a computed start. Positions are the stored ones, not pulled into the
// room as the report's schematic figure does: a CAD user measures on this drawing.
QByteArray planDxf(const Room &room, const QList<SupportPlacement> &supports,
                   const SurfacePalette &palette, PipeRouteMode mode);

} // namespace exports
} // namespace tavolune
