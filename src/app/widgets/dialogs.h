#pragma once

#include "app/widgets/focus_return.h"
#include "async/async.h"

#include <QFuture>

#include <type_traits>
#include <utility>

class QDialog;
class QDialogButtonBox;
class QPushButton;
class QWidget;

namespace tavolune {

// Keeps a dialog within the free area of the screen it opens on: one taller or wider than that is
// cut down to it (never below its layout's minimum), so that its title and actions stay
// reachable on a small screen; its scroll area, if it has one, takes up the difference.
void fitDialogToScreen(QWidget *dialog);

// Opens a window-modal dialog without a nested event loop and answers, exactly once, map(result
// code) read before the dialog goes, or whenGone when it is destroyed unanswered. The dialog
// deletes itself when closed and gives the focus back to the control that had it. It opens
// within the screen (fitDialogToScreen).
template<typename Dialog, typename Map, typename T = std::invoke_result_t<Map &, int>>
QFuture<T> askDialog(Dialog *dialog, Map map, T whenGone)
{
    fitDialogToScreen(dialog);
    returnFocusWhenFinished(dialog);
    return openAsFuture(dialog, std::move(map), std::move(whenGone));
}

// The same, answering the result code (QDialog::Accepted or Rejected).
QFuture<int> openDialog(QDialog *dialog);

// A dialog's confirm and cancel buttons, in the platform's order (the button box places them by
// role), so that every dialog of the program puts them where the desktop's own dialogs do.
struct DialogActions
{
    QDialogButtonBox *box = nullptr;
    QPushButton *confirm = nullptr;
    QPushButton *cancel = nullptr;
};

// Makes the row for the dialog: confirm is the default button and styled as the filled one;
// cancel, like Escape, rejects the dialog. What confirm does (check, then accept) is the
// caller's, connected to its clicked signal. The caller places the box in its layout.
DialogActions addDialogActions(QDialog *dialog, const QString &confirmText,
                               const QString &cancelText);

} // namespace tavolune
