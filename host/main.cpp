#include "core/database/app_paths.h"
#include "platform/platform_registry.h"
#include "window/app_delegate.h"
#include "window/main_window.h"
#include "window/termination_signals.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    tavolune::setApplicationIdentity();
    new tavolune::host::AppDelegate(application);

    int status = 0;
    {
        tavolune::host::MainWindow window;
        window.awake(tavolune::applicationDatabasesPath());
        new tavolune::host::TerminationSignals(&window);
        window.show();
        status = QApplication::exec();
    }
    // The window, and with it the application's root, is gone: the store was closed first.
    tavolune::PlatformRegistry::instance().clear();
    return status;
}
