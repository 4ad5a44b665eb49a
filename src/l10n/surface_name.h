#pragma once

#include <QString>

namespace tavolune {

class Strings;
struct Room;
enum class MountSurface;
enum class MeasureUnit;

// The name of a mount surface as the workspace shows it: "Sol", "Plafond", or a wall's name with
// its survey axis and plane coordinate ("Mur est · X = 8000"). The coordinate depends on the
// origin corner and the axis swap, so the same wall reads the same in every room with the same
// survey frame. In millimetres the bare number is the survey's own habit; any other unit names
// itself, as every other measure on screen does ("East wall · X = 314.96 in").
QString surfaceName(MountSurface surface, const Room &room, const Strings &strings,
                    MeasureUnit unit);

} // namespace tavolune
