#include "app/widgets/dialogs.h"

#include <QDialog>

namespace tavolune {

QFuture<int> openDialog(QDialog *dialog)
{
    return askDialog(
        dialog, [](int result) { return result; }, int(QDialog::Rejected));
}

} // namespace tavolune
