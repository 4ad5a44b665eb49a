#include "app/widgets/dialogs.h"

#include "async/async.h"

#include <QDialog>

namespace tavolune {

QFuture<int> openDialog(QDialog *dialog)
{
    return openAsFuture(
        dialog, [](int result) { return result; }, int(QDialog::Rejected));
}

} // namespace tavolune
