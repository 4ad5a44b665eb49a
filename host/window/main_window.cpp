#include "window/main_window.h"

#include "app/root/tavolune_app.h"
#include "entry/app_entry.h"
#include "platform/platform_registry.h"
#include "services/native_file_chooser.h"
#include "services/native_print_share.h"
#include "sqlite/native_sqlite_service.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace tavolune::host {

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Tavolune+"));
    setGeometry(kInitialFrame);
}

void MainWindow::awake(const QString &databasesPath)
{
    // The services come first: the application opens its database as soon as it is made.
    registerPlatformServices(this, databasesPath);
    const QRect frame = geometry();
    m_app = runApp(*this);
    // Taking the application as central widget may resize the window to its hint.
    setGeometry(frame);
    QScreen *screen = windowHandle() ? windowHandle()->screen() : nullptr;
    fitToScreen(screen ? screen : QGuiApplication::primaryScreen());
    setMinimumSize(kMinimumSize);
}

void MainWindow::fitToScreen(QScreen *screen)
{
    if (!screen)
        return;
    setGeometry(screen->availableGeometry());
}

void MainWindow::openProjectFiles(const QStringList &files)
{
    if (files.isEmpty() || !m_app)
        return;
    m_app->openProjectFiles(files);
}

void MainWindow::raiseFromElsewhere()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void registerPlatformServices(QWidget *dialogParent, const QString &databasesPath)
{
    auto &registry = PlatformRegistry::instance();
    registry.registerFileChooser(std::make_shared<NativeFileChooser>(dialogParent));
    registry.registerPrintShare(std::make_shared<NativePrintShare>(dialogParent));
    registry.registerSqlite(std::make_shared<NativeSqliteService>(databasesPath));
}

} // namespace tavolune::host
