#pragma once

#include <QByteArray>
#include <QString>

namespace tavolune::bench {

// What an import costs at the least: simdjson parses the text and every field of every room and
// support is read, then the rows go in through prepared statements of the SQLite C API in one
// transaction. No checks, no records, no worker thread.
void baselineImport(const QByteArray &text, const QString &databasePath);

} // namespace tavolune::bench
