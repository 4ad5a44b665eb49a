#include "window/main_window.h"

#include "app/root/tavolune_app.h"
#include "app/shell/app_shell.h"
#include "app/shell/projects/project_list_state.h"
#include "app/shell/projects/projects_controller.h"
#include "entry/app_entry.h"
#include "platform/platform_registry.h"
#include "services/native_file_chooser.h"
#include "services/native_print_share.h"
#include "sqlite/native_sqlite_service.h"
#include "window/window_placement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace tavolune::host {

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_placement(new WindowPlacement(this))
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Tavolune+"));
    setGeometry(kInitialFrame);
}

void MainWindow::awake(const QString &databasesPath)
{
    // The services come first: the application opens its database as soon as it is made.
    m_chooser = registerPlatformServices(this, databasesPath);
    const QRect frame = geometry();
    m_app = runApp(*this);
    RootState &root = m_app->state();
    connect(&root, &RootState::opened, this, &MainWindow::storeOpened);
    // A store that cannot be opened has no placement to give: the error screen shows at once.
    connect(&root, &RootState::stateChanged, this, &MainWindow::showIfReady);
    connect(m_placement, &WindowPlacement::placementRead, this, &MainWindow::showIfReady);
    connect(m_app, &TavoluneApp::shellShown, this, [this] {
        connect(m_app->shell()->projects()->state(), &ProjectListState::listChanged, this,
                &MainWindow::showIfReady);
    });
    // Taking the application as central widget may resize the window to its hint.
    setGeometry(frame);
    QScreen *screen = windowHandle() ? windowHandle()->screen() : nullptr;
    fitToScreen(screen ? screen : QGuiApplication::primaryScreen());
    setMinimumSize(kMinimumSize);
}

void MainWindow::storeOpened()
{
    const std::shared_ptr<LocalStore> store = m_app->state().store();
    m_placement->useStore(store, m_app->state().windowGeometry());
    if (m_chooser)
        m_chooser->rememberFoldersIn(store);
}

void MainWindow::showIfReady()
{
    if (!m_showPending || !m_app)
        return;
    if (!m_app->state().openFailed()) {
        if (!m_placement->placed())
            return;
        AppShell *shell = m_app->shell();
        if (shell
            && shell->projects()->state()->listStatus() == ProjectListState::ListStatus::pending)
            return;
    }
    m_showPending = false;
    show();
}

void MainWindow::showWhenPlaced()
{
    m_showPending = true;
    showIfReady();
    if (!m_showPending)
        return;
    QTimer::singleShot(kPlacementWaitMs, this, [this] {
        if (m_showPending) {
            m_showPending = false;
            show();
        }
    });
}

void MainWindow::fitToScreen(QScreen *screen)
{
    if (!screen)
        return;
    setGeometry(screen->availableGeometry());
    // The client area alone would push the title bar off the screen: maximised, the window
    // manager fits the whole frame to the free area. Leaving that state keeps this frame.
    setWindowState(windowState() | Qt::WindowMaximized);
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

void MainWindow::whenNoDialogIsOpen(std::function<void()> work)
{
    m_waitingWork.append(std::move(work));
    runWaitingWork();
}

void MainWindow::runWaitingWork()
{
    // A project opened under an open dialog would end under it, and whatever the dialog then
    // opens would stack over it: the work waits for the user to finish with the dialog. The
    // event loop runs between two works, and a dialog one of them opens holds back the rest.
    if (m_waitingWork.isEmpty() || m_watchedDialog)
        return;
    if (QWidget *dialog = QApplication::activeModalWidget()) {
        watchDialog(dialog);
        return;
    }
    const std::function<void()> work = m_waitingWork.takeFirst();
    work();
    if (!m_waitingWork.isEmpty())
        QTimer::singleShot(0, this, &MainWindow::runWaitingWork);
}

void MainWindow::watchDialog(QWidget *dialog)
{
    m_watchedDialog = dialog;
    dialog->installEventFilter(this);
    // A dialog that goes without being hidden first is over too.
    connect(dialog, &QObject::destroyed, this,
            [this] { QTimer::singleShot(0, this, &MainWindow::runWaitingWork); });
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedDialog && event->type() == QEvent::Hide) {
        m_watchedDialog->removeEventFilter(this);
        disconnect(m_watchedDialog, &QObject::destroyed, this, nullptr);
        m_watchedDialog = nullptr;
        // What closing the dialog starts (the project it creates opening) comes first; another
        // dialog shown meanwhile is waited for in turn.
        QTimer::singleShot(0, this, &MainWindow::runWaitingWork);
    }
    return QMainWindow::eventFilter(watched, event);
}

std::shared_ptr<NativeFileChooser> registerPlatformServices(QWidget *dialogParent,
                                                            const QString &databasesPath)
{
    auto &registry = PlatformRegistry::instance();
    auto chooser = std::make_shared<NativeFileChooser>(dialogParent);
    registry.registerFileChooser(chooser);
    registry.registerPrintShare(std::make_shared<NativePrintShare>(dialogParent));
    registry.registerSqlite(std::make_shared<NativeSqliteService>(databasesPath));
    return chooser;
}

} // namespace tavolune::host
