/*
 * Defines each category declared in the header under its dotted name, which QT_LOGGING_RULES then
 * matches.
 */
#include "core/logging.h"

namespace tavolune {

Q_LOGGING_CATEGORY(lcApp, "tavolune.app")
Q_LOGGING_CATEGORY(lcSettings, "tavolune.settings")
Q_LOGGING_CATEGORY(lcStrings, "tavolune.l10n")
Q_LOGGING_CATEGORY(lcStore, "tavolune.store")
Q_LOGGING_CATEGORY(lcReport, "tavolune.report")
Q_LOGGING_CATEGORY(lcSqlite, "tavolune.sqlite")
Q_LOGGING_CATEGORY(lcShare, "tavolune.host.share")
Q_LOGGING_CATEGORY(lcProjects, "tavolune.projects")

} // namespace tavolune
