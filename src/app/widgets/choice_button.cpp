#include "app/widgets/choice_button.h"

#include "app/widgets/accessible_roles.h"

#include <QFontMetrics>

namespace tavolune {

ChoiceChip::ChoiceChip(QWidget *parent)
    : QToolButton(parent)
{
    markAsChoice(this);
    // Reached with Tab; a click chooses without taking the focus, so the focus ring shows only
    // for the keyboard.
    setFocusPolicy(Qt::TabFocus);
}

QSize ChoiceChip::sizeHint() const
{
    QSize hint = QToolButton::sizeHint();
    QFont bold = font();
    if (bold.weight() >= QFont::DemiBold)
        return hint;
    bold.setWeight(QFont::DemiBold);
    const int extra
        = QFontMetrics(bold).horizontalAdvance(text()) - fontMetrics().horizontalAdvance(text());
    return hint + QSize(qMax(0, extra), 0);
}

} // namespace tavolune
