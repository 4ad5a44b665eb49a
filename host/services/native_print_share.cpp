/*
 * Prints through the system print dialog, and shares a PDF by writing it into the share folder and
 * handing it to the desktop. share() reduces the requested name with sharedFileName, writes the
 * bytes atomically, then calls the FileOffer. By default that offer is offerToDesktop: it tries
 * the portal's OpenFile with a read-only descriptor and falls back to openWithDefaultApplication,
 * which runs xdg-open and, failing that, Qt's own launcher. Each step answers through a Promise,
 * so no call blocks the interface thread.
 */
#include "services/native_print_share.h"

#include "app/widgets/dialogs.h"
#include "async/async.h"
#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/logging.h"
#include "platform/share_not_opened_error.h"

#include <QCoreApplication>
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
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace tavolune::host {

QString sharedFileName(const QString &fileName)
{
    // Backslashes become slashes first so a name such as "a\..\b.pdf" also loses its folders:
    // QFileInfo then keeps only "b.pdf", and the surrounding spaces are trimmed.
    QString name = QFileInfo(QString(fileName).replace(QLatin1Char('\\'), QLatin1Char('/')))
                       .fileName()
                       .trimmed();
    // "." and ".." would name the share folder itself or its parent, so they count as no name.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        name.clear();
    return name;
}

QFuture<bool> openWithDefaultApplication(const QString &path,
                                         std::chrono::milliseconds stillOpenAfter)
{
    Promise<bool> opened;
    // Owned by the application, not by the share: xdg-open may outlive the share's answer while
    // the viewer it started is open.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(QStringLiteral("xdg-open"));
    process->setArguments({path});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::finished, process,
                     [opened, process, path](int code, QProcess::ExitStatus status) mutable {
                         // deleteLater also cancels the pending stillOpenAfter timer, whose
                         // context is this process.
                         process->deleteLater();
                         const bool ok = status == QProcess::NormalExit && code == 0;
                         if (!ok) {
                             qCWarning(lcShare)
                                 << "xdg-open could not open" << path << "(exit" << code << ")";
                         }
                         opened.offer(ok);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [opened, process, path](QProcess::ProcessError error) mutable {
                         // For a crash or a read or write error the process still ends, and
                         // finished() reports the outcome.
                         if (error != QProcess::FailedToStart)
                             return; // finished() follows and answers
                         process->deleteLater();
                         qCInfo(lcShare) << "No xdg-open, asking Qt's own launcher";
                         opened.offer(QDesktopServices::openUrl(QUrl::fromLocalFile(path)));
                     });
    // A viewer that keeps xdg-open waiting would otherwise leave the answer pending until it
    // closed.
    QTimer::singleShot(stillOpenAfter, process, [opened]() mutable { opened.offer(true); });
    process->start();
    return opened.future();
}

QFuture<bool> offerToDesktop(const QString &path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Shared so the lambda below keeps the file, and so its descriptor, open until the portal has
    // replied.
    auto file = std::make_shared<QFile>(path);
    // Without a session bus or a readable file the portal cannot be asked, so the default
    // application is tried at once.
    if (!bus.isConnected() || !file->open(QIODevice::ReadOnly))
        return openWithDefaultApplication(path);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.OpenURI"), QStringLiteral("OpenFile"));
    QVariantMap options;
    options.insert(QStringLiteral("ask"), true); // the "open with" chooser
    // The portal's OpenFile takes a parent window identifier (empty for none), the file as a
    // descriptor, and an options map.
    call << QString() << QVariant::fromValue(QDBusUnixFileDescriptor(file->handle())) << options;
    Promise<bool> offered;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, file, offered, path]() mutable {
                         watcher->deleteLater();
                         if (!watcher->isError()) {
                             offered.resolve(true);
                             return;
                         }
                         qCInfo(lcShare) << "No desktop portal, opening directly:"
                                         << watcher->error().message();
                         // Any portal error, including no portal service on the bus, leads to the
                         // xdg-open path, whose answer becomes this one.
                         offered.follow(openWithDefaultApplication(path));
                     });
    return offered.future();
}

NativePrintShare::NativePrintShare(QWidget *dialogParent, QString shareFolder, FileOffer offer)
    : m_parent(dialogParent)
    , m_shareFolder(shareFolder.isEmpty()
                        ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                              + QStringLiteral("/shared")
                        : std::move(shareFolder))
    , m_offer(offer ? std::move(offer)
                    : FileOffer([](const QString &path) { return offerToDesktop(path); }))
{}

QFuture<bool> NativePrintShare::print(const QString &documentName, PagePainter painter)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(documentName);
    // The dialog gets the bare pointer; the shared printer captured below keeps it alive for the
    // dialog's lifetime.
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
    QString path;
    QFuture<bool> offered;
    try {
        const QString name = sharedFileName(fileName);
        if (name.isEmpty())
            throw InvalidArgumentError(QStringLiteral("No file name to share under"));
        // mkpath also creates missing parents and succeeds when the folder already exists.
        if (!QDir().mkpath(m_shareFolder))
            throw StateError(QStringLiteral("Cannot create the folder %1").arg(m_shareFolder));
        path = QDir(m_shareFolder).filePath(name);
        writeFileAtomically(path, pdf);
        // Everything up to the offer, including a throwing offer, fails the returned future
        // instead of escaping the call.
        offered = m_offer(path);
    } catch (...) {
        return QtFuture::makeExceptionalFuture(std::current_exception());
    }
    Promise<void> shared;
    // A false answer becomes ShareNotOpenedError naming the written file, which stays in the share
    // folder.
    offered.then(QtFuture::Launch::Sync, [shared, path](QFuture<bool> answer) mutable {
        shared.settleWith([&] {
            if (!Promise<bool>::take(answer))
                throw ShareNotOpenedError(path);
        });
    });
    return shared.future();
}

} // namespace tavolune::host
