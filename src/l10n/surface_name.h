#pragma once

#include <QString>

namespace tavolune {

class Strings;
struct Room;
enum class MountSurface;

// The name of a mount surface as the workspace shows it: "Sol", "Plafond", or a wall's name with
// its survey axis and plane coordinate in millimetres, whatever the display unit
// ("Mur est · X = 8000"). The coordinate depends on the origin corner and the axis swap, so the
// same wall reads the same in every room with the same survey frame.
QString surfaceName(MountSurface surface, const Room &room, const Strings &strings);

} // namespace tavolune
