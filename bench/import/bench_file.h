#pragma once

#include <QByteArray>
#include <QString>

namespace tavolune::bench {

// A project file the size of the application's limit: 50 rooms, 85,000 supports of both kinds,
// notes long enough to reach just under 52428800 bytes. Written by the application's writer.
QByteArray generateLargeProjectFile();

// A database file created, migrated and seeded by LocalStore::open, to copy for every run.
QString makeTemplateDatabase(const QString &folder);

} // namespace tavolune::bench
