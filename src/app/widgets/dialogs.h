#pragma once

#include <QFuture>

class QDialog;

namespace tavolune {

// Opens a window-modal dialog without a nested event loop and answers its result code
// (QDialog::Accepted or Rejected) once it closes. The dialog deletes itself when closed.
QFuture<int> openDialog(QDialog *dialog);

} // namespace tavolune
