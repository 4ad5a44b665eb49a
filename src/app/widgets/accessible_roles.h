#pragma once

class QAbstractButton;
class QAbstractScrollArea;
class QLabel;
class QString;
class QWidget;

namespace tavolune {

// The roles that Qt's own accessibility interfaces give wrongly or not at all, set on the widget
// itself so that any screen can use them.

// A button that stands for one choice among several (a segment, a colour, a section) presents
// itself to assistive technology as a radio button, checked while it is the choice in force, and
// a press or toggle through the accessibility interface chooses exactly as a click does. The
// owner keeps the checked state: the button's class must leave nextCheckState() empty so that a
// click never flips it on its own.
void markAsChoice(QAbstractButton *button);
// The widget holding a set of choices presents itself as a group, named by its accessible name.
void markAsChoiceGroup(QWidget *group);
// A scrolling text that takes the focus so that the keyboard can scroll it: a document with a
// name.
void markAsDocument(QAbstractScrollArea *area, const QString &name);

// A label that tells why something was refused presents itself as an alert, named by its text, so
// that a screen reader speaks it when it appears and an automation driver finds it by its text.
void markAsAlert(QLabel *label);

} // namespace tavolune
