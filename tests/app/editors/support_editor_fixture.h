#pragma once

#include "app/editors/support_editor.h"

#include <QString>

#include <memory>

class QAbstractButton;
class QLineEdit;

namespace tavolune::editor_testing {

using F = SupportEditorForm;

QString utf8(const char *text);

// A room 8000 × 6000 × 3500 unless told otherwise.
Room room(double length = 8000, double width = 6000, double height = 3500,
          OriginCorner corner = OriginCorner::bottomLeft, bool swap = false);
SupportTemplate plateTemplate();  // "Platine 300 × 200"
SupportTemplate saddleTemplate(); // "Berceau DN100"
SupportPlacement storedSupport(); // "S-07", a vertical pair on the east wall
// A new support: label "S-03", route order 2, both templates, S-01 and S-02 taken.
SupportEditorInputs newSupportInputs(Room r = room());
Strings strings(const char *language);

// Types into a field as a user would: select everything, then type over it.
void type(QLineEdit *edit, const QString &text);
void click(QAbstractButton *button);
// Chooses a template from the drop-down with the keyboard.
void chooseTemplate(SupportEditorDialog &dialog, int index);

struct Opened
{
    std::unique_ptr<SupportEditorDialog> dialog;
    SupportEditorDialog *operator->() const { return dialog.get(); }
    SupportEditorDialog &operator*() const { return *dialog; }
};
// The dialog shown, with the texts of the language.
Opened open(SupportEditorInputs inputs, const char *language = "en");
// The message the dialog shows, or an empty text.
QString shownError(const SupportEditorDialog &dialog);

} // namespace tavolune::editor_testing
