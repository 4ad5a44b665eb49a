#pragma once

#include "platform/print_share_service.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tavolune::host {

// Printing through the system print dialog, and sharing: Linux has no share sheet, so the PDF is
// written to a per-user cache folder and offered to the desktop (the portal's "open with"
// chooser when available, else the default application).
class NativePrintShare final : public PrintShareService
{
public:
    // Hands a written file to the desktop; the default asks the portal, then the default
    // application.
    using FileOffer = std::function<void(const QString &path)>;

    explicit NativePrintShare(QWidget *dialogParent, QString shareFolder = QString(),
                              FileOffer offer = {});

    QFuture<bool> print(const QString &documentName, PagePainter painter) override;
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
// default application when no portal answers.
void offerToDesktop(const QString &path);

} // namespace tavolune::host
