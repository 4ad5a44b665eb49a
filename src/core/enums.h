#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tavolune {

// Every enumeration lists its values in declaration order; menus and lists follow that order.

enum class MeasureUnit { mm, cm, m, inch };
enum class OriginCorner { bottomLeft, bottomRight, topLeft, topRight };
enum class MountSurface { floor, ceiling, xMin, xMax, yMin, yMax };
enum class SupportKind { plate, pipeSaddle };
enum class PipeRouteMode { fortyFive, ninety };
enum class TechnicalViewMode { top, side, perspective };

const QList<MeasureUnit> &allMeasureUnits();
const QList<OriginCorner> &allOriginCorners();
const QList<MountSurface> &allMountSurfaces();
const QList<SupportKind> &allSupportKinds();
const QList<PipeRouteMode> &allPipeRouteModes();
const QList<TechnicalViewMode> &allTechnicalViewModes();

// Stored names, as written to the database, the settings and the project files.
QString storedName(MeasureUnit unit);      // "mm", "cm", "m", "inch"
QString storedName(OriginCorner corner);   // "bottomLeft" …
QString storedName(MountSurface surface);  // "floor", "ceiling", "x_min" …
QString storedName(SupportKind kind);      // "plate", "pipe_saddle"
QString storedName(PipeRouteMode mode);    // "fortyFive", "ninety"
QString valueName(MountSurface surface);   // "floor", "ceiling", "xMin" …
QString valueName(SupportKind kind);       // "plate", "pipeSaddle"
QString valueName(TechnicalViewMode mode); // "top", "side", "perspective"

// Exact matches of the stored names; nothing for anything else.
std::optional<MeasureUnit> measureUnitFromName(QStringView name);
std::optional<OriginCorner> originCornerFromName(QStringView name);
std::optional<MountSurface> mountSurfaceFromStoredName(QStringView name);
std::optional<PipeRouteMode> pipeRouteModeFromName(QStringView name);
// Only "pipe_saddle" is a pipe saddle; any other value is a plate.
SupportKind supportKindFromStoredName(QStringView name);

bool isWall(MountSurface surface);

} // namespace tavolune
