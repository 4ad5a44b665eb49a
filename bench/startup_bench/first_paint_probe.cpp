// Loaded into a program through LD_PRELOAD: notes when the widget named by
// TAVOLUNE_PROBE_WIDGET has received its first paint and the frame holding it has been flushed,
// writes that moment (CLOCK_MONOTONIC, nanoseconds) to the file TAVOLUNE_PROBE_OUT and asks the
// program to quit. The program itself is left as it ships.

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <ctime>

namespace {

class FirstPaintProbe final : public QObject
{
public:
    FirstPaintProbe()
        : m_widget(qEnvironmentVariable("TAVOLUNE_PROBE_WIDGET"))
        , m_out(qEnvironmentVariable("TAVOLUNE_PROBE_OUT"))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen && watched->isWidgetType()
            && watched->objectName() == m_widget) {
            m_seen = true;
            // The zero timer runs once the whole frame this paint belongs to is painted and
            // handed to the display.
            QTimer::singleShot(0, qApp, [this] { report(); });
        }
        return false;
    }

private:
    void report()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        QFile file(m_out);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray::number(qint64(now.tv_sec) * 1000000000 + now.tv_nsec));
        file.close();
        QCoreApplication::quit();
    }

    QString m_widget;
    QString m_out;
    bool m_seen = false;
};

void installProbe()
{
    if (qEnvironmentVariableIsEmpty("TAVOLUNE_PROBE_WIDGET"))
        return;
    qApp->installEventFilter(new FirstPaintProbe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
