/*
 * Keeps a process-wide list of licence entries registered at start. shippedLicences puts six
 * built-in components before them, in that order. Each built-in reads its text from a Qt resource
 * only when loadText is called.
 */
#include "app/legal/licence_registry.h"

#include <QFile>

namespace tavolune {

namespace {

QString resourceText(const QString &path)
{
    QFile file(path);
    // A resource that cannot be opened gives empty text, not an error.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

LicenceEntry builtIn(const QString &package, const QString &resource)
{
    // The lambda holds the path by value and reads the file again on every call.
    return {{package}, [resource] {
                return resourceText(resource);
            }};
}

} // namespace

void LicenceRegistry::add(LicenceEntry entry)
{
    storage().append(std::move(entry));
}

QList<LicenceEntry> LicenceRegistry::entries()
{
    return storage();
}

void LicenceRegistry::clear()
{
    storage().clear();
}

QList<LicenceEntry> &LicenceRegistry::storage()
{
    // Function-local static: created on first use and shared by add, entries and clear. entries
    // hands out a copy of it.
    static QList<LicenceEntry> entries;
    return entries;
}

QList<LicenceEntry> shippedLicences()
{
    QList<LicenceEntry> all{
        builtIn(QStringLiteral("Qt"), QStringLiteral(":/licences/qt.txt")),
        builtIn(QStringLiteral("SQLite"), QStringLiteral(":/licences/sqlite.txt")),
        builtIn(QStringLiteral("simdjson"), QStringLiteral(":/licences/simdjson.txt")),
        builtIn(QStringLiteral("nlohmann/json"), QStringLiteral(":/licences/nlohmann_json.txt")),
        builtIn(QStringLiteral("qpdf"), QStringLiteral(":/licences/qpdf.txt")),
        builtIn(QStringLiteral("libexif"), QStringLiteral(":/licences/libexif.txt")),
    };
    // Registered entries follow the built-ins, in the order they were added.
    all.append(LicenceRegistry::entries());
    return all;
}

} // namespace tavolune
