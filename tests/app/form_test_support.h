#pragma once

#include <QList>
#include <QPoint>

class QPushButton;
class QWidget;

namespace tavolune::testing {

// Presses and releases the left button at pos (in window's coordinates) on the widget the
// pointer would hit there, as the window system delivers a real click.
void clickAt(QWidget *window, QPoint pos);
// Clicks the centre of widget as the pointer would, whatever lies on top of it.
void clickCentreOf(QWidget *widget);

// Whether widget is shown and lies wholly inside the viewport of the scroll area holding it.
bool shownInViewport(const QWidget *widget);

// Every floating-label field under root gives its editor its label as accessible name, for
// screen readers and automation drivers alike.
void expectFieldsNamedByTheirLabels(const QWidget *root);

// A dialog's confirm and cancel buttons sit in one button box with their roles, confirm the
// default, in the order the platform's own dialogs use.
void expectPlatformDialogActions(const QPushButton *confirm, const QPushButton *cancel);

} // namespace tavolune::testing
