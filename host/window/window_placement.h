#pragma once

#include "core/settings_keys.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QTimer;
class QWidget;

namespace tavolune {
class LocalStore;
}

namespace tavolune::host {

// The main window's size, place and maximised state, kept in the store's settings so that the
// next start opens the window where the user left it. Until the store answers, and when it holds
// nothing usable, the window keeps the frame it was given (the first start fills the screen).
class WindowPlacement final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowPlacement)

public:
    // The setting that holds the window's geometry (QWidget::saveGeometry, base64).
    static QString settingKey() { return settingKeys::windowGeometry.key(); }
    // Moves and resizes come in bursts while the user drags: one write once they stop.
    static constexpr int kSaveDelayMs = 500;

    explicit WindowPlacement(QWidget *window);

    // Reads the remembered placement once and applies it; from then on every change of the
    // window's frame or state is written to this store. A later store (an open retried) only
    // takes over the writing.
    void useStore(const std::shared_ptr<LocalStore> &store);
    // The same with the placement already read (with the store's opening): applied at once.
    void useStore(const std::shared_ptr<LocalStore> &store, const std::optional<QString> &stored);
    // Writes the current placement at once (the window is closing).
    void saveNow();

    bool placed() const { return m_placed; }

signals:
    // The remembered placement was applied, or there was none to apply.
    void placementRead();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply(const std::optional<QString> &stored);

    QWidget *m_window;
    std::weak_ptr<LocalStore> m_store;
    QTimer *m_saveTimer;
    bool m_reading = false;
    bool m_placed = false;
    QString m_lastWritten;
};

// The setting's text for a saved geometry, and the geometry back from it; nothing for a text
// that is no geometry of ours.
QString placementText(const QByteArray &geometry);
std::optional<QByteArray> placementFromText(const std::optional<QString> &text);

} // namespace tavolune::host
