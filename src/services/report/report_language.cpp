/*
 * Converts between ReportLanguage and its two-letter code; reading is exact and case-sensitive, so
 * "FR" or "fr " give no language.
 */
#include "services/report/report_language.h"

namespace tavolune::report {

QString languageCode(ReportLanguage language)
{
    return language == ReportLanguage::english ? QStringLiteral("en") : QStringLiteral("fr");
}

std::optional<ReportLanguage> reportLanguageFromCode(QStringView code)
{
    if (code == u"fr")
        return ReportLanguage::french;
    if (code == u"en")
        return ReportLanguage::english;
    return std::nullopt;
}

} // namespace tavolune::report
