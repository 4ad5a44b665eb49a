#include "app/widgets/dialogs.h"

#include <QDialog>
#include <QPromise>

#include <memory>

namespace tavolune {

QFuture<int> openDialog(QDialog *dialog)
{
    auto promise = std::make_shared<QPromise<int>>();
    promise->start();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog, [promise](int result) {
        promise->addResult(result);
        promise->finish();
    });
    // A dialog destroyed unanswered (its window went away) still ends the future.
    QObject::connect(dialog, &QObject::destroyed, [promise] {
        promise->addResult(int(QDialog::Rejected)); // ignored once answered
        promise->finish();
    });
    dialog->open();
    return promise->future();
}

} // namespace tavolune
