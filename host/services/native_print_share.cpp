#include "services/native_print_share.h"

#include "app/widgets/dialogs.h"
#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/logging.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

namespace tavolune::host {

QString sharedFileName(const QString &fileName)
{
    QString name = QFileInfo(QString(fileName).replace(QLatin1Char('\\'), QLatin1Char('/')))
                       .fileName()
                       .trimmed();
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        name.clear();
    return name;
}

void offerToDesktop(const QString &path)
{
    auto fallback = [path] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    QDBusConnection bus = QDBusConnection::sessionBus();
    auto file = std::make_shared<QFile>(path);
    if (!bus.isConnected() || !file->open(QIODevice::ReadOnly)) {
        fallback();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.OpenURI"), QStringLiteral("OpenFile"));
    QVariantMap options;
    options.insert(QStringLiteral("ask"), true); // the "open with" chooser
    call << QString() << QVariant::fromValue(QDBusUnixFileDescriptor(file->handle())) << options;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, file, fallback] {
                         watcher->deleteLater();
                         if (watcher->isError()) {
                             qCInfo(lcShare) << "No desktop portal, opening directly:"
                                             << watcher->error().message();
                             fallback();
                         }
                     });
}

NativePrintShare::NativePrintShare(QWidget *dialogParent, QString shareFolder, FileOffer offer)
    : m_parent(dialogParent)
    , m_shareFolder(shareFolder.isEmpty()
                        ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                              + QStringLiteral("/shared")
                        : std::move(shareFolder))
    , m_offer(offer ? std::move(offer) : FileOffer(offerToDesktop))
{}

QFuture<bool> NativePrintShare::print(const QString &documentName, PagePainter painter)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(documentName);
    auto *dialog = new QPrintDialog(printer.get(), m_parent);
    dialog->setWindowTitle(documentName);
    // The printer lives as long as the answer needs it; the pages are painted once, on acceptance.
    return askDialog(
        dialog,
        [printer, painter = std::move(painter)](int result) {
            if (result != QDialog::Accepted)
                return false;
            painter(*printer);
            return true;
        },
        false);
}

QFuture<void> NativePrintShare::share(const QString &fileName, const QByteArray &pdf)
{
    try {
        const QString name = sharedFileName(fileName);
        if (name.isEmpty())
            throw InvalidArgumentError(QStringLiteral("No file name to share under"));
        if (!QDir().mkpath(m_shareFolder))
            throw StateError(QStringLiteral("Cannot create the folder %1").arg(m_shareFolder));
        const QString path = QDir(m_shareFolder).filePath(name);
        writeFileAtomically(path, pdf);
        m_offer(path);
    } catch (...) {
        return QtFuture::makeExceptionalFuture(std::current_exception());
    }
    return QtFuture::makeReadyFuture();
}

} // namespace tavolune::host
