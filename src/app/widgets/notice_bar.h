#pragma once

#include <QWidget>

#include <chrono>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace tavolune {

// The brief message at the bottom of the window; each new notice replaces the one shown and
// stays for four seconds, longer when it has a button or several lines. The stay is a constructor
// argument so that a test can shorten it.
class NoticeBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoticeBar)

public:
    static constexpr std::chrono::milliseconds kDuration{4000};
    // A notice that offers something to do stays longer: reading it and reaching its button
    // takes more than four seconds, with the keyboard most of all.
    static constexpr int kActionStayFactor = 2;

    explicit NoticeBar(QWidget *host, std::chrono::milliseconds duration = kDuration);

    void showNotice(const QString &text);
    // The same with a button beside the text; pressing it runs action and hides the notice. The
    // notice does not go while the pointer or the keyboard focus is on it.
    void showNotice(const QString &text, const QString &actionText, std::function<void()> action);
    QString text() const;
    // The button's text when the shown notice has one, else empty.
    QString actionText() const;
    std::chrono::milliseconds duration() const;

    // The notice bar of the window that holds from, or null.
    static NoticeBar *of(const QWidget *from);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void place();
    void announce();
    void hideUnlessHeld();

    QLabel *m_label;
    QPushButton *m_action;
    QTimer *m_timer;
    std::chrono::milliseconds m_duration;
    std::function<void()> m_onAction;
};

// Shows text in the notice bar of from's window; does nothing when that window has none.
void showNotice(const QWidget *from, const QString &text);
// "<what> <path>" with a button that opens the folder holding the file in the desktop's file
// manager, so the technician finds what was just saved.
void showSavedNotice(const QWidget *from, const QString &what, const QString &path,
                     const QString &openFolderText);
// Asks the desktop to show the folder holding path; false when nothing took the request.
bool openContainingFolder(const QString &path);

} // namespace tavolune
