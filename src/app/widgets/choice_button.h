#pragma once

#include <QToolButton>

namespace tavolune {

// A button that stands for one choice among several (a segment, a colour, a section) presents
// itself to assistive technology as a radio button, checked while it is the choice in force, and
// a press or toggle through the accessibility interface chooses exactly as a click does. The
// owner keeps the checked state: the button's class must leave nextCheckState() empty so that a
// click never flips it on its own.
void markAsChoice(QAbstractButton *button);
// The widget holding a set of choices presents itself as a group, named by its accessible name.
void markAsChoiceGroup(QWidget *group);

// One choice of a segmented selector or of the title bar's section buttons.
class ChoiceChip final : public QToolButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChoiceChip)

public:
    explicit ChoiceChip(QWidget *parent = nullptr);

protected:
    void nextCheckState() override {}
};

} // namespace tavolune
