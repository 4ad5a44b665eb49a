#pragma once

#include <QColor>

namespace tavolune::report {

// Colours the plan and the perspective figure share, so a pipe or a plate looks the same in both.
inline const QColor kRoomLine(0x40, 0x56, 0x6b);
inline const QColor kPipeCasing(0x10, 0x27, 0x2c);
inline const QColor kPipe(0x17, 0x9a, 0xab);
inline const QColor kPlateOutline(0x26, 0x37, 0x46);
inline const QColor kLeader(0x52, 0x67, 0x77);

} // namespace tavolune::report
