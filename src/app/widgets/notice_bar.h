#pragma once

#include <QWidget>

#include <chrono>

class QLabel;
class QTimer;

namespace tavolune {

// The brief message at the bottom of the window; each new notice replaces the one shown and
// stays for four seconds. The stay is a constructor argument so that a test can shorten it.
class NoticeBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoticeBar)

public:
    static constexpr std::chrono::milliseconds kDuration{4000};

    explicit NoticeBar(QWidget *host, std::chrono::milliseconds duration = kDuration);

    void showNotice(const QString &text);
    QString text() const;
    std::chrono::milliseconds duration() const;

    // The notice bar of the window that holds from, or null.
    static NoticeBar *of(const QWidget *from);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QLabel *m_label;
    QTimer *m_timer;
};

// Shows text in the notice bar of from's window; does nothing when that window has none.
void showNotice(const QWidget *from, const QString &text);

} // namespace tavolune
