#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QScreen;

namespace tavolune {
class TavoluneApp;
}

namespace tavolune::host {

class NativeFileChooser;
class WindowPlacement;

// The single main window. awake() puts the application into it, registers the platform
// services, fits the window to its screen and sets its minimum size; once the store is open, the
// size, place and maximised state the user left it in come back.
class MainWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    // Small enough for the narrow layouts of the shell and the workspace, a tiled half of a
    // 1280-wide screen and a 1024 x 600 netbook screen.
    static constexpr QSize kMinimumSize{640, 480};
    // How long the first show waits for the remembered placement before it shows anyway.
    static constexpr int kPlacementWaitMs = 1500;
    // The frame the window has before it knows its screen.
    static constexpr QRect kInitialFrame{80, 60, 1280, 800};

    explicit MainWindow(QWidget *parent = nullptr);

    // databasesPath: where the SQLite service keeps the application's database.
    void awake(const QString &databasesPath);

    // Fills the screen's available area (without panels and docks), maximised; keeps the current
    // frame when there is no screen.
    void fitToScreen(QScreen *screen);

    // Shows the window once its remembered placement is applied (or there is none, or the store
    // is slow or failed to open), so that it does not jump from the first frame to the user's;
    // and once the shell has its project list, so that the first frame shows the list rather
    // than an empty one filled a moment later.
    void showWhenPlaced();

    TavoluneApp *app() const { return m_app; }
    WindowPlacement *placement() const { return m_placement; }
    // The registered file chooser, which keeps its folders in the store once it is open.
    std::shared_ptr<NativeFileChooser> fileChooser() const { return m_chooser; }

    // Imports these project files as "Open a project" does, once the data is open; the first
    // imported project is opened.
    void openProjectFiles(const QStringList &files);
    // Brings the window to the front for a start that handed its work over.
    void raiseFromElsewhere();
    // Runs work (what a later start handed over) now, or, while a dialog holds the window, once
    // the last one has closed; works wait in the order they came.
    void whenNoDialogIsOpen(std::function<void()> work);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void storeOpened();
    void showIfReady();
    void runWaitingWork();
    void watchDialog(QWidget *dialog);

    TavoluneApp *m_app = nullptr;
    WindowPlacement *m_placement;
    std::shared_ptr<NativeFileChooser> m_chooser;
    bool m_showPending = false;
    QList<std::function<void()>> m_waitingWork;
    QPointer<QWidget> m_watchedDialog;
};

// Registers the native services, in the order file chooser, print & share, SQLite; answers the
// file chooser.
std::shared_ptr<NativeFileChooser> registerPlatformServices(QWidget *dialogParent,
                                                            const QString &databasesPath);

} // namespace tavolune::host
