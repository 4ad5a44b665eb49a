#pragma once

#include <QWidget>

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

    void showState(bool failed, const Strings &strings);

signals:
    void retryRequested();

private:
    ProgressIndicator *m_progress;
    QLabel *m_message;
    QPushButton *m_retry;
};

} // namespace tavolune
