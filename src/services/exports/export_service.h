#pragma once

#include "core/enums.h"
#include "core/surface_palette.h"
#include "l10n/strings.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>

#include <optional>

namespace tavolune {

struct Room;
struct SupportPlacement;

// The room's coordinates as CSV and its plan as DXF, saved where the user chooses. Like the
// report's save: the chooser first (cancelling builds nothing), then the file is built on a
// worker and written atomically; the answer is the written path, or nothing when cancelled, and
// every failure (the chooser, building, writing) reaches the caller through the future.
class ExportService final
{
public:
    QFuture<std::optional<QString>> saveCoordinates(const Room &room,
                                                    const QList<SupportPlacement> &supports) const;
    QFuture<std::optional<QString>> savePlan(const SurfacePalette &palette, PipeRouteMode mode,
                                             const Room &room,
                                             const QList<SupportPlacement> &supports) const;

    // "Coordonnees_" / "Plan_", then the report's name for the room, with ".csv" / ".dxf".
    static QString coordinatesFilename(const Room &room);
    static QString planFilename(const Room &room);

    // The interface texts in force: the dialogs' titles, and the CSV's headers, words and
    // decimal mark.
    void setStrings(const Strings &strings) { m_strings = strings; }

private:
    Strings m_strings;
};

} // namespace tavolune
