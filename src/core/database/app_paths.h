#pragma once

#include <QString>

namespace tavolune {

// The application's identity, which decides where its per-user data lives. The program and the
// command-line tool both set it, so that they find the same database.
void setApplicationIdentity();

// The per-user folder of the application's databases (QStandardPaths::AppDataLocation).
QString applicationDatabasesPath();

} // namespace tavolune
