// A drag source for the end-to-end journeys: xdotool moves the real pointer but cannot start a
// drag of files, which a file manager does through the X drag-and-drop protocol. This small
// window does what a file manager does: a press on it starts a drag of the files it was given,
// and the real pointer (XTest) carries it to the program and lets go there.
//
//     tavolune_drag_source [--at X,Y] FILE...
//
// Prints "ready" once it is on screen, and "dropped copy" or "dropped none" when the drag ends
// (the answer of the window it was let go over). After a drop that was taken it stays until the
// program has fetched the files' names: on X the data travels from the source only once the
// button is let go, so a source that quit at once would leave the program with nothing.

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <functional>

namespace {

// The files' names, and a word each time another program fetches them.
class UrlData final : public QMimeData
{
public:
    std::function<void()> fetched;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        if (fetched)
            fetched();
        return QMimeData::retrieveData(mimeType, type);
    }
};

class DragSource final : public QWidget
{
public:
    explicit DragSource(QList<QUrl> urls)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint
                               | Qt::WindowStaysOnTopHint)
        , m_urls(std::move(urls))
    {
        setWindowTitle(QStringLiteral("tavolune-drag-source"));
        setFixedSize(96, 64);
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QColor(0x2a, 0x6f, 0xdb));
        setPalette(palette);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        // The window manager may stack the program's window over ours: stay on top of it.
        raise();
        QTimer::singleShot(0, this, [] {
            std::puts("ready");
            std::fflush(stdout);
        });
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton || m_started)
            return;
        m_started = true;
        auto *drag = new QDrag(this);
        auto *data = new UrlData;
        data->setUrls(m_urls);
        // The program reads the names while the pointer moves over it, to decide whether it
        // takes them, and once more when they are dropped: the source ends shortly after that.
        auto *quitSoon = new QTimer(this);
        quitSoon->setSingleShot(true);
        quitSoon->setInterval(300);
        connect(quitSoon, &QTimer::timeout, qApp, &QCoreApplication::quit);
        data->fetched = [this, quitSoon] {
            if (m_dropped)
                quitSoon->start();
        };
        drag->setMimeData(data);
        const Qt::DropAction action
            = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        m_dropped = true;
        const char *answer = action == Qt::IgnoreAction ? "none"
                             : action == Qt::CopyAction ? "copy"
                                                        : "other";
        std::printf("dropped %s\n", answer);
        std::fflush(stdout);
        // A refused drop fetches nothing; a taken one that never fetches ends all the same.
        QTimer::singleShot(action == Qt::IgnoreAction ? 0 : 15000, qApp, &QCoreApplication::quit);
    }

private:
    QList<QUrl> m_urls;
    bool m_started = false;
    bool m_dropped = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    QPoint at(0, 0);
    if (arguments.size() >= 2 && arguments.first() == QLatin1String("--at")) {
        const QStringList xy = arguments.at(1).split(QLatin1Char(','));
        if (xy.size() == 2)
            at = QPoint(xy.at(0).toInt(), xy.at(1).toInt());
        arguments = arguments.mid(2);
    }
    if (arguments.isEmpty()) {
        std::fputs("usage: tavolune_drag_source [--at X,Y] FILE...\n", stderr);
        return 2;
    }
    QList<QUrl> urls;
    for (const QString &file : arguments)
        urls.append(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    DragSource source(urls);
    source.move(at);
    source.show();
    return application.exec();
}
