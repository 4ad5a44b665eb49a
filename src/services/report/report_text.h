#pragma once

#include "core/enums.h"

#include <QDate>
#include <QString>

namespace tavolune {

struct Room;

namespace report {

class ReportTexts;

// The report's short number form: whole values without decimals (12), anything else with one
// decimal (12.5), halves rounded away from zero. Both report languages write numbers so.
QString shortNumber(double value);

// The French report's names, for the exports that speak as the French report does; a report in
// another language takes them from its ReportTexts.
QString surfaceName(MountSurface surface);
QString originCornerText(OriginCorner corner);

// "05/03/2025".
QString dateText(const QDate &date);

// "TavolunePlus_<room name with every run of other characters made one _>", "Releve" standing in
// for a name with nothing left; the report and the exports put their own word and extension
// around it.
QString fileNameBase(const Room &room);
// The same, with the report language's stand-in for an empty name.
QString fileNameBase(const Room &room, const ReportTexts &texts);
// "Rapport_" + fileNameBase + ".pdf".
QString reportFileName(const Room &room);

} // namespace report
} // namespace tavolune
