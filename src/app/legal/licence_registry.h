#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavolune {

// One entry of the licence list: the packages it covers and its text, read only when the list
// is shown.
struct LicenceEntry
{
    QStringList packages;
    std::function<QString()> loadText;
};

// The licences registered at start, besides the components the licence list knows itself.
class LicenceRegistry final
{
public:
    static void add(LicenceEntry entry);
    static QList<LicenceEntry> entries();
    static void clear(); // tests

private:
    static QList<LicenceEntry> &storage();
};

// Every licence the list shows: the components the application is built with, then the
// registered entries.
QList<LicenceEntry> shippedLicences();

} // namespace tavolune
