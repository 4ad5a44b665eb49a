#pragma once

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavolune::testing {

// A Python 3 that can import the given module (Debian's own first, then the one on the PATH), or
// nothing when there is none.
std::optional<QString> pythonWith(const QString &module);

// Runs one of the reader scripts beside these tests on the given files; its JSON answer, or
// nothing with the reason in error.
std::optional<QJsonArray> runReader(const QString &python, const QString &script,
                                    const QStringList &files, QString *error);

} // namespace tavolune::testing
