#include "app/widgets/dialogs.h"

#include "app/widgets/focus_return.h"

#include <QDialog>
#include <QPromise>

#include <memory>
#include <utility>

namespace tavolune {

QFuture<int> openDialog(QDialog *dialog)
{
    auto promise = std::make_shared<QPromise<int>>();
    promise->start();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The future ends exactly once: finishing it a second time would run its continuations again.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QDialog::finished, dialog, [promise, answered](int result) {
        if (std::exchange(*answered, true))
            return;
        promise->addResult(result);
        promise->finish();
    });
    // A dialog destroyed unanswered (its window went away) still ends the future.
    QObject::connect(dialog, &QObject::destroyed, [promise, answered] {
        if (std::exchange(*answered, true))
            return;
        promise->addResult(int(QDialog::Rejected));
        promise->finish();
    });
    returnFocusWhenFinished(dialog);
    dialog->open();
    return promise->future();
}

} // namespace tavolune
