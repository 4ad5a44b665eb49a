#pragma once

#include "platform/print_share_service.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

namespace tavolune::host {

// Printing through the system print dialog, and sharing: Linux has no share sheet, so the PDF is
// written to a per-user cache folder and offered to the desktop (the portal's "open with"
// chooser when available, else the default application).
class NativePrintShare final : public PrintShareService
{
public:
    // Hands a written file to the desktop and answers whether an application took it; the
    // default asks the portal, then the default application.
    using FileOffer = std::function<QFuture<bool>(const QString &path)>;

    explicit NativePrintShare(QWidget *dialogParent, QString shareFolder = QString(),
                              FileOffer offer = {});

    QFuture<bool> print(const QString &documentName, PagePainter painter) override;
    // Fails with ShareNotOpenedError, naming the written file, when no application took it.
    QFuture<void> share(const QString &fileName, const QByteArray &pdf) override;

    QString shareFolder() const { return m_shareFolder; }

private:
    QPointer<QWidget> m_parent;
    QString m_shareFolder;
    FileOffer m_offer;
};

// The name a shared file gets inside the share folder: the last path element of fileName, so a
// name can never point outside the folder. Empty when nothing usable is left.
QString sharedFileName(const QString &fileName);

// Asks the desktop portal to offer the file with its application chooser; falls back to the
// default application when no portal answers. True when one of them took the file.
QFuture<bool> offerToDesktop(const QString &path);

// Opens the file with the desktop's default application through xdg-open, whose exit status
// tells whether anything could open it (QDesktopServices only says xdg-open started). An
// xdg-open still running after stillOpenAfter is taken as a success: on desktops without a
// launcher of their own it waits for the viewer it started to be closed.
QFuture<bool> openWithDefaultApplication(const QString &path,
                                         std::chrono::milliseconds stillOpenAfter
                                         = std::chrono::seconds(5));

} // namespace tavolune::host
