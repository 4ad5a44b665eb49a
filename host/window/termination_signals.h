#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

namespace tavolune::host {

// Turns SIGTERM and SIGINT (a session ending, Ctrl+C in a terminal) into closing the main window,
// so that the application ends as if the user had closed it: the store is closed and the process
// ends with status 0.
class TerminationSignals final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TerminationSignals)

public:
    explicit TerminationSignals(QWidget *window);
    ~TerminationSignals() override;

private:
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace tavolune::host
