#pragma once

#include "core/support_placement.h"

#include <optional>

class QWidget;

namespace tavolune {

class WorkspaceState;

// Asks whether to delete the support ("deleteSupportTitle", its label, cancel or delete); only a
// yes deletes it. The dialog is window-modal over parent and answers without a nested loop.
void confirmDelete(QWidget *parent, WorkspaceState *state, const SupportPlacement &support);

// Opens the support editor to create a support (none) or edit one, with the library's templates
// when creating, and hands a finished support to the state to store.
void openSupportEditorFor(QWidget *parent, WorkspaceState *state,
                          const std::optional<SupportPlacement> &support);

} // namespace tavolune
