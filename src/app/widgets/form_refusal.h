#pragma once

#include <QList>

class QLabel;
class QString;
class QWidget;

namespace tavolune {

// How every form tells that a submission was refused, so that the user sees it, a screen reader
// speaks it and the keyboard lands where the correction is due.

// Makes label a form's refusal message: wrapped, in the theme's error colour, an alert to
// assistive technology. It stays hidden until a refusal shows it.
void prepareRefusalMessage(QLabel *label);

// Shows text in message, names and describes the message by it and raises it as an alert; marks
// each field at fault (a FloatingLabelField, or any other control) with the error border and the
// text as its accessible description; scrolls the message into view in its scroll area and gives
// the focus to the first shown field at fault.
void showRefusal(QLabel *message, const QString &text, const QList<QWidget *> &faults);

// Hides the message and forgets its text.
void clearRefusal(QLabel *message);

// The mark of one field at fault; a FloatingLabelField clears its own once the text is edited.
void markFault(QWidget *field, const QString &reason);
void clearFault(QWidget *field);

} // namespace tavolune
