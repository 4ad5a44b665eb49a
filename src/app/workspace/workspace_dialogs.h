#pragma once

#include "core/support_placement.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tavolune {

class Strings;
class WorkspaceState;

// The delete question: a title, what goes (labels), cancel or delete. Only a yes runs onYes, and
// only while the state lives. Window-modal over parent, answered without a nested loop. name
// prefixes the dialog's and the labels' object names ("deleteSupport": "deleteSupportDialog",
// "deleteSupportLabel").
void askToDelete(QWidget *parent, WorkspaceState *state, const QString &name, const QString &title,
                 const QString &labels, std::function<void(WorkspaceState &)> onYes);

// what followed by the photos that go with it ("… and its 5 photos"; several: "… and their 7
// photos"), or what alone when there are none.
QString withPhotos(const Strings &strings, const QString &what, int photos, bool several);

// Asks whether to delete the support ("deleteSupportTitle", its label, cancel or delete); only a
// yes deletes it.
void confirmDelete(QWidget *parent, WorkspaceState *state, const SupportPlacement &support);

// Opens the support editor to create a support (none) or edit one, with the library's templates
// when creating, and hands a finished support to the state to store.
void openSupportEditorFor(QWidget *parent, WorkspaceState *state,
                          const std::optional<SupportPlacement> &support);

} // namespace tavolune
