#pragma once

#include "core/enums.h"
#include "l10n/strings.h"
#include "services/report/report_language.h"

#include <QDate>
#include <QString>

namespace tavolune {

struct Room;

namespace report {

// Every text of a report in one language, from the tables "assets/l10n/report_fr.json" and
// "report_en.json"; a report asks nothing of the interface's own tables. Formats hold %1, %2 …
// for what the report fills in.
class ReportTexts
{
public:
    // The tables ship inside the program: read once and shared by every report, on any thread.
    // Throws FormatError when a table cannot be read.
    static const ReportTexts &of(ReportLanguage language);

    ReportTexts(ReportLanguage language, Strings table);

    ReportLanguage language() const { return m_language; }
    QString code() const { return languageCode(m_language); }
    const Strings &table() const { return m_table; }

    QString operator()(const char *key) const { return m_table(QLatin1String(key)); }

    QString surfaceName(MountSurface surface) const;
    // In a sentence: "coin bas gauche", "bottom left corner".
    QString originCorner(OriginCorner corner) const;
    QString date(const QDate &date) const;
    // "1 support", "2 supports": French counts 0 in the singular, English in the plural.
    QString supportCount(qsizetype n) const;
    // The report's file name: the table's word around fileNameBase (the table's stand-in for a
    // room name with nothing left).
    QString fileName(const Room &room) const;

private:
    ReportLanguage m_language;
    Strings m_table;
};

} // namespace report
} // namespace tavolune
