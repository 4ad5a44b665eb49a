#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>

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

// Every name a value goes by: one table per enumeration, one row per value in declaration order.
// The spellings of the records, the settings and the files all derive from `name`; `english` and
// `french` are how people read the value, empty where the program shows none.
struct EnumValueNames
{
    std::string_view name; // ASCII: "xMin", "pipeSaddle", "bottomLeft", "mm"
    QStringView english;
    QStringView french;
};

const EnumValueNames &namesOf(MeasureUnit unit);
const EnumValueNames &namesOf(OriginCorner corner);  // "Bottom left", "Bas gauche" …
const EnumValueNames &namesOf(MountSurface surface); // "Sol", "Voile ouest" …
const EnumValueNames &namesOf(SupportKind kind);
const EnumValueNames &namesOf(PipeRouteMode mode);
const EnumValueNames &namesOf(TechnicalViewMode mode);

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

// For the project files, which take either spelling: the value whose stored name or own name is
// exactly the UTF-8 name ("x_min" or "xMin"); nothing for anything else.
std::optional<MountSurface> mountSurfaceFromAnyName(std::string_view name);
std::optional<SupportKind> supportKindFromAnyName(std::string_view name);
std::optional<OriginCorner> originCornerFromAnyName(std::string_view name);

bool isWall(MountSurface surface);

} // namespace tavolune
