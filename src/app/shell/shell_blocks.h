#pragma once

#include <QString>

class QFrame;
class QLabel;
class QLayout;
class QWidget;

namespace tavolune {

// The building blocks the shell's sections share.

// A full-width framed panel (surface colour, rounded corners, thin outline, inner margin 21)
// around content.
QFrame *makePanel(QLayout *content, QWidget *parent = nullptr);
QFrame *makePanel(QWidget *content, QWidget *parent = nullptr);
// A section heading: size 29, semibold, tight letter spacing.
QLabel *makeHeading(const QString &text, QWidget *parent = nullptr);
// A small rounded label on the highest surface container, in the muted colour.
QLabel *makeTag(const QString &text, QWidget *parent = nullptr);
// A muted paragraph that wraps.
QLabel *makeMutedText(const QString &text, QWidget *parent = nullptr);

// A new identifier: prefix, "-", microseconds since the epoch, "-", a random number below 9999.
QString makeId(const QString &prefix);

} // namespace tavolune
