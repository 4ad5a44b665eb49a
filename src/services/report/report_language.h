#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tavolune::report {

// The language a report is written in, chosen for each project whatever the interface speaks:
// the people on site read the report, not the person who draws it. French unless chosen.
enum class ReportLanguage { french, english };

// "fr" or "en": how the settings table and the tool's --lang spell it.
QString languageCode(ReportLanguage language);
// Only "fr" and "en" are read; anything else is no language.
std::optional<ReportLanguage> reportLanguageFromCode(QStringView code);

} // namespace tavolune::report
