#pragma once

#include <QMainWindow>

class QScreen;

namespace tavolune {
class TavoluneApp;
}

namespace tavolune::host {

// The single main window. awake() puts the application into it, registers the platform
// services, fits the window to its screen and sets its minimum size.
class MainWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    static constexpr QSize kMinimumSize{1100, 700};
    // The frame the window has before it knows its screen.
    static constexpr QRect kInitialFrame{80, 60, 1280, 800};

    explicit MainWindow(QWidget *parent = nullptr);

    // databasesPath: where the SQLite service keeps the application's database.
    void awake(const QString &databasesPath);

    // Fills the screen's available area (without panels and docks); keeps the current frame when
    // there is no screen.
    void fitToScreen(QScreen *screen);

    TavoluneApp *app() const { return m_app; }

    // Imports these project files as "Open a project" does, once the data is open; the first
    // imported project is opened.
    void openProjectFiles(const QStringList &files);
    // Brings the window to the front for a start that handed its work over.
    void raiseFromElsewhere();

private:
    TavoluneApp *m_app = nullptr;
};

// Registers the native services, in the order file chooser, print & share, SQLite.
void registerPlatformServices(QWidget *dialogParent, const QString &databasesPath);

} // namespace tavolune::host
