#pragma once

#include <QLoggingCategory>

namespace tavolune {

// Every logging category of the program and the tool, one per module, declared once so that a
// rule such as QT_LOGGING_RULES="tavolune.store.debug=true" names a category that exists.
Q_DECLARE_LOGGING_CATEGORY(lcApp)      // "tavolune.app": the root and its screens
Q_DECLARE_LOGGING_CATEGORY(lcSettings) // "tavolune.settings"
Q_DECLARE_LOGGING_CATEGORY(lcStrings)  // "tavolune.l10n"
Q_DECLARE_LOGGING_CATEGORY(lcStore)    // "tavolune.store"
Q_DECLARE_LOGGING_CATEGORY(lcReport)   // "tavolune.report"
Q_DECLARE_LOGGING_CATEGORY(lcSqlite)   // "tavolune.sqlite": the host's database layer
Q_DECLARE_LOGGING_CATEGORY(lcShare)    // "tavolune.host.share"
Q_DECLARE_LOGGING_CATEGORY(lcProjects) // "tavolune.projects": the project list and its files

} // namespace tavolune
