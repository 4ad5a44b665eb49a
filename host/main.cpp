#include "app/root/tavolune_app.h"
#include "app/widgets/notice_bar.h"
#include "async/async.h"
#include "core/database/app_paths.h"
#include "platform/platform_registry.h"
#include "window/app_delegate.h"
#include "window/command_line.h"
#include "window/main_window.h"
#include "window/single_instance.h"
#include "window/termination_signals.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QTimer>

#include <cstdio>

using namespace tavolune::host;

namespace {

int finishWithoutWindow(const CommandLine &command)
{
    switch (command.action) {
    case CommandLine::Action::help:
        std::fputs(qPrintable(usageText()), stdout);
        return 0;
    case CommandLine::Action::version:
        std::fputs(qPrintable(versionText()), stdout);
        return 0;
    case CommandLine::Action::usageError:
        std::fprintf(stderr, "TavolunePlus: %s\n%s", qPrintable(command.problem),
                     qPrintable(usageText()));
        return 2;
    case CommandLine::Action::run:
        break;
    }
    return -1;
}

// Imports the files the desktop gave; one that cannot be read is not tried, and a notice says
// why, in the interface's language once the shell shows it.
void openFiles(MainWindow &window, const QStringList &files)
{
    QList<FileRefusal> refusals;
    window.openProjectFiles(importableFiles(files, &refusals));
    if (refusals.isEmpty())
        return;
    for (const FileRefusal &refusal : refusals)
        qWarning("Tavolune+: project file not imported (%s): %s", qPrintable(refusal.key),
                 qPrintable(refusal.path));
    tavolune::TavoluneApp *app = window.app();
    const auto show = [app, refusals] {
        app->noticeBar()->showNotice(refusalNotice(refusals, app->strings()));
    };
    if (app->shell()) {
        show();
        return;
    }
    auto *once = new QObject(app);
    QObject::connect(app, &tavolune::TavoluneApp::shellShown, once, [once, show] {
        show();
        once->deleteLater();
    });
}

// Looking the icon up in the icon themes and drawing its SVG cost a start about ten
// milliseconds: the window shows first, and takes its icon once it has painted.
class IconAfterFirstPaint final : public QObject
{
public:
    explicit IconAfterFirstPaint(QWidget *window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // The first zero timer runs once the frame is flushed, the second after what the
            // frame's own paints queued.
            QTimer::singleShot(0, this, [this] {
                QTimer::singleShot(0, this, [this] {
                    QApplication::setWindowIcon(QIcon::fromTheme(
                        QStringLiteral(TAVOLUNE_APP_ID),
                        QIcon(QStringLiteral(":/packaging/app.tavolune.TavolunePlus.svg"))));
                    deleteLater();
                });
            });
        }
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    // Help, version and long options are answered before Qt needs a display.
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw.append(QString::fromLocal8Bit(argv[i]));
    if (const int status = finishWithoutWindow(parseCommandLine(raw, true)); status >= 0)
        return status;

    QApplication application(argc, argv);
    tavolune::setApplicationIdentity();
    QApplication::setApplicationVersion(QStringLiteral(TAVOLUNE_VERSION));
    // The desktop matches the window to its entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(TAVOLUNE_APP_ID));
    const CommandLine command = parseCommandLine(QApplication::arguments().mid(1), false);
    if (const int status = finishWithoutWindow(command); status >= 0)
        return status;

    const QString databasesPath = tavolune::applicationDatabasesPath();
    SingleInstance instance(databasesPath);
    if (instance.handOver(command.files))
        return 0;

    new AppDelegate(application);
    int status = 0;
    {
        MainWindow window;
        window.awake(databasesPath);
        new TerminationSignals(&window);
        new IconAfterFirstPaint(&window);
        QObject::connect(&instance, &SingleInstance::filesReceived, &window,
                         [&window](const QStringList &files) {
                             window.raiseFromElsewhere();
                             window.whenNoDialogIsOpen(
                                 [&window, files] { openFiles(window, files); });
                         });
        window.showWhenPlaced();
        openFiles(window, command.files);
        status = QApplication::exec();
        // The window has closed; work it started (a report being written, photos or a project
        // file being stored) ends here, while the store and the fonts are still there.
        tavolune::waitForWorkerPools();
    }
    // The window, and with it the application's root, is gone: the store was closed first.
    tavolune::PlatformRegistry::instance().clear();
    return status;
}
