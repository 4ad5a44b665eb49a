#include "window/window_placement.h"

#include "async/async.h"
#include "core/database/local_store.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tavolune::host {

QString placementText(const QByteArray &geometry)
{
    return QString::fromLatin1(geometry.toBase64());
}

std::optional<QByteArray> placementFromText(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    const auto decoded
        = QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return decoded.decoded;
}

WindowPlacement::WindowPlacement(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_saveTimer(new QTimer(this))
{
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(kSaveDelayMs);
    connect(m_saveTimer, &QTimer::timeout, this, &WindowPlacement::saveNow);
    window->installEventFilter(this);
}

void WindowPlacement::useStore(const std::shared_ptr<LocalStore> &store)
{
    if (!store)
        return;
    m_store = store;
    if (m_placed || m_reading)
        return;
    m_reading = true;
    onResultReady(
        store->setting(settingKey()), this,
        [this](const std::optional<QString> &stored) { apply(stored); },
        // An unreadable setting is no reason to keep the window from showing.
        [this](const std::exception_ptr &) { apply(std::nullopt); });
}

void WindowPlacement::useStore(const std::shared_ptr<LocalStore> &store,
                               const std::optional<QString> &stored)
{
    if (!store)
        return;
    m_store = store;
    if (m_placed || m_reading)
        return;
    apply(stored);
}

void WindowPlacement::apply(const std::optional<QString> &stored)
{
    m_reading = false;
    if (const std::optional<QByteArray> geometry = placementFromText(stored)) {
        // Out of the first start's maximised state first: else the frame the window returns to
        // when the user leaves the maximised state is that screen-filling one, not the user's.
        const Qt::WindowStates before = m_window->windowState();
        m_window->setWindowState(before & ~Qt::WindowMaximized);
        // restoreGeometry brings a frame from a larger or missing screen back onto this one.
        if (m_window->restoreGeometry(*geometry))
            m_lastWritten = *stored;
        else
            m_window->setWindowState(before);
    }
    m_placed = true;
    emit placementRead();
}

void WindowPlacement::saveNow()
{
    m_saveTimer->stop();
    const std::shared_ptr<LocalStore> store = m_store.lock();
    // Before the remembered placement is applied, the frame is the first start's, not the user's.
    if (!store || !m_placed || !m_window->isVisible())
        return;
    const QString text = placementText(m_window->saveGeometry());
    if (text == m_lastWritten)
        return;
    m_lastWritten = text;
    // A lost write only costs the next start its remembered frame.
    onResultReady(
        store->setSetting(settingKey(), text), this, [] {}, [](std::exception_ptr) {});
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            if (m_placed)
                m_saveTimer->start();
            break;
        case QEvent::Close:
            saveNow();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tavolune::host
