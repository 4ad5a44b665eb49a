#include "app/widgets/choice_button.h"

#include "app/widgets/accessible_roles.h"

namespace tavolune {

ChoiceChip::ChoiceChip(QWidget *parent)
    : QToolButton(parent)
{
    markAsChoice(this);
    // Reached with Tab; a click chooses without taking the focus, so the focus ring shows only
    // for the keyboard.
    setFocusPolicy(Qt::TabFocus);
}

} // namespace tavolune
