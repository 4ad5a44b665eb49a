#pragma once

#include <QObject>

class QApplication;

namespace tavolune::host {

// Application-wide behaviour: closing the last window (the main window) ends the application.
class AppDelegate final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppDelegate)

public:
    explicit AppDelegate(QApplication &application);

    static bool shouldTerminateAfterLastWindowClosed() { return true; }
};

} // namespace tavolune::host
