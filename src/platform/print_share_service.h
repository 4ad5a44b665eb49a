#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <functional>

class QPagedPaintDevice;

namespace tavolune {

// Paints every page of a document onto a device opened by the print service (a printer), calling
// newPage() between pages, so that the printer receives the very pages the PDF holds.
using PagePainter = std::function<void(QPagedPaintDevice &device)>;

class PrintShareService
{
public:
    virtual ~PrintShareService() = default;

    // Shows the system print dialog for the named document; true when the pages were printed,
    // false when the user cancelled.
    virtual QFuture<bool> print(const QString &documentName, PagePainter painter) = 0;

    // Offers the PDF to the desktop under the given file name.
    virtual QFuture<void> share(const QString &fileName, const QByteArray &pdf) = 0;
};

} // namespace tavolune
