#pragma once

#include <QWidget>

#include <exception>

class QLabel;
class QPushButton;

namespace tavolune {

class ProgressIndicator;
class Strings;

// What shows before the shell: the mark, the name and either the loading state or the error
// with its retry button.
class StartScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StartScreen)

public:
    explicit StartScreen(QWidget *parent = nullptr);

    // error: why the open failed; a full disk, a read-only medium or a refused access is named
    // with the file or folder concerned, below the general message.
    void showState(bool failed, const Strings &strings, const std::exception_ptr &error = {});

    // The message shown for a failed open.
    static QString failureText(const Strings &strings, const std::exception_ptr &error);

signals:
    void retryRequested();

private:
    ProgressIndicator *m_progress;
    QLabel *m_message;
    QPushButton *m_retry;
};

} // namespace tavolune
