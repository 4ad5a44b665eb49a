#include "main.h"
#include "app_paths.h"
#include "native_sqlite_service.h"
#include "platform_registry.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    tavolune::setApplicationIdentity();

    auto &registry = tavolune::PlatformRegistry::instance();
    registry.registerSqlite(std::make_shared<tavolune::host::NativeSqliteService>(
        tavolune::applicationDatabasesPath()));

    QMainWindow window;
    window.setMinimumSize(1100, 700);
    window.setWindowTitle(QStringLiteral("Tavolune+"));
    tavolune::runApp(window);
    window.show();
    const int status = QApplication::exec();
    registry.clear();
    return status;
}
