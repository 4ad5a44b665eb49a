/*
 * Builds the on-screen name of a mount surface. The floor and the ceiling are just their
 * translated names, while a wall also gets the survey axis it stands on and the coordinate of its
 * plane. That plane is 0 or the room's length or width, depending on which side of the room the
 * origin corner lies. The axis letter flips when the room swaps X and Y.
 */
#include "l10n/surface_name.h"

#include "core/measure_unit.h"
#include "core/room.h"
#include "core/support_text.h"
#include "l10n/strings.h"

namespace tavolune {

namespace {

// True when the origin lies at the far end of the length, which moves the xMin wall to
// room.lengthMm and the xMax wall to 0.
bool originOnFarLength(OriginCorner corner)
{
    return corner == OriginCorner::bottomRight || corner == OriginCorner::topRight;
}

// The same for the width: an origin at the top moves the yMin wall to room.widthMm and the yMax
// wall to 0.
bool originOnFarWidth(OriginCorner corner)
{
    return corner == OriginCorner::topLeft || corner == OriginCorner::topRight;
}

} // namespace

QString surfaceName(MountSurface surface, const Room &room, const Strings &strings,
                    MeasureUnit unit)
{
    QString key;
    bool acrossLength = true; // the wall stands across the room's length (x)
    double plane = 0;
    switch (surface) {
    case MountSurface::floor:
        return strings(QStringLiteral("floor"));
    case MountSurface::ceiling:
        return strings(QStringLiteral("ceiling"));
    case MountSurface::xMin:
        key = QStringLiteral("westWall");
        // With the origin at bottomRight and a length of 8000, the west wall reads 8000 and the
        // east wall reads 0.
        plane = originOnFarLength(room.originCorner) ? room.lengthMm : 0;
        break;
    case MountSurface::xMax:
        key = QStringLiteral("eastWall");
        plane = originOnFarLength(room.originCorner) ? 0 : room.lengthMm;
        break;
    case MountSurface::yMin:
        key = QStringLiteral("southWall");
        acrossLength = false;
        plane = originOnFarWidth(room.originCorner) ? room.widthMm : 0;
        break;
    case MountSurface::yMax:
        key = QStringLiteral("northWall");
        acrossLength = false;
        plane = originOnFarWidth(room.originCorner) ? 0 : room.widthMm;
        break;
    }
    QString name = strings(key);
    // Anything from " ·" onward in the table text is cut off, so that only the wall's name stays
    // before the axis and value are appended.
    const qsizetype cut = name.indexOf(QStringLiteral(" ·"));
    if (cut >= 0)
        name.truncate(cut);
    // A wall across the length normally reads on X; swapXY turns it to Y, and a wall across the
    // width turns from Y to X.
    const bool surveyX = acrossLength != room.swapXY;
    // In millimetres only the bare number is shown; any other unit gets the converted value
    // followed by a space and the unit symbol.
    const QString value = unit == MeasureUnit::mm ? numberText(plane)
                                                  : formatFromMillimeters(unit, plane)
                                                        + QLatin1Char(' ') + symbol(unit);
    return name + QStringLiteral(" · ") + (surveyX ? QStringLiteral("X") : QStringLiteral("Y"))
           + QStringLiteral(" = ") + value;
}

} // namespace tavolune
