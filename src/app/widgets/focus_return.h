#pragma once

class QDialog;
class QWidget;

namespace tavolune {

// The keyboard focus goes back to the control that opened a dialog or a page once it closes, and
// the window holding that control is active again, so that its shortcuts work without a click.
// Without a window manager nobody else gives the activation back after a dialog is unmapped.

// Remembers the control that has the focus now as the one that opened `opened`.
void rememberFocusOrigin(QWidget *opened);
// Gives the focus back to the control remembered for `closed`, if it is still there and shown.
void returnFocusFrom(QWidget *closed);

// Both for a dialog: remembers now, gives back when it finishes.
void returnFocusWhenFinished(QDialog *dialog);

} // namespace tavolune
