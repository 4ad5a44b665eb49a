#pragma once

#include <QFuture>

class QWidget;

namespace tavolune {

class Strings;

// Asks, window-modal over parent and without a nested event loop, whether the edits made in an
// editor may go: "Abandonner" answers true; "Continuer la saisie", Escape, Enter and the window's
// close answer false, so that a key pressed once too often keeps the typing. The dialog is named
// "discardChangesDialog".
QFuture<bool> askToDiscardChanges(QWidget *parent, const Strings &strings);

} // namespace tavolune
