#include "app/widgets/form_refusal.h"

#include "app/widgets/accessible_roles.h"
#include "app/widgets/floating_label_field.h"
#include "app/widgets/ui_fonts.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>

namespace tavolune {

namespace {

QScrollArea *scrollAreaOf(QWidget *widget)
{
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w))
            return area;
    }
    return nullptr;
}

QWidget *focusTarget(QWidget *field)
{
    if (auto *floating = qobject_cast<FloatingLabelField *>(field))
        return floating->lineEdit();
    return field;
}

void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// The first field at fault is scrolled to, then the message: when both cannot be seen at once,
// the message wins, since it says what is wrong.
void bringIntoView(QLabel *message, QWidget *firstFault)
{
    if (QScrollArea *area = scrollAreaOf(firstFault))
        area->ensureWidgetVisible(firstFault);
    if (QScrollArea *area = scrollAreaOf(message))
        area->ensureWidgetVisible(message);
}

} // namespace

void prepareRefusalMessage(QLabel *label)
{
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    setStyleRole(label, "error");
    markAsAlert(label);
    label->hide();
}

void markFault(QWidget *field, const QString &reason)
{
    if (auto *floating = qobject_cast<FloatingLabelField *>(field)) {
        floating->setFault(reason);
        return;
    }
    field->setProperty("invalid", true);
    field->setAccessibleDescription(reason);
    repolish(field);
}

void clearFault(QWidget *field)
{
    if (auto *floating = qobject_cast<FloatingLabelField *>(field)) {
        floating->clearFault();
        return;
    }
    if (!field->property("invalid").toBool())
        return;
    field->setProperty("invalid", false);
    field->setAccessibleDescription(QString());
    repolish(field);
}

void showRefusal(QLabel *message, const QString &text, const QList<QWidget *> &faults)
{
    message->setText(text);
    message->setAccessibleName(text);
    message->setAccessibleDescription(text);
    // Screen readers on this desktop speak an alert when it appears: one already shown appears
    // anew, so that a second refusal is heard too. Both happen before any painting.
    message->hide();
    message->show();
    QWidget *first = nullptr;
    for (QWidget *field : faults) {
        if (!field)
            continue;
        markFault(field, text);
        if (!first && field->isVisibleTo(field->window()))
            first = field;
    }
    if (first)
        focusTarget(first)->setFocus(Qt::OtherFocusReason);

    // The message has just been shown: its place in the scrolled content exists once the pending
    // layouts have run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    bringIntoView(message, first);
    // A layout still settling (a scroll bar appearing) may move it again; once more after it.
    QPointer<QWidget> firstAlive(first);
    QTimer::singleShot(0, message, [message, firstAlive] {
        if (message->isVisible())
            bringIntoView(message, firstAlive);
    });

    // For the platforms whose bridge passes the alert event on.
    QAccessibleEvent alert(message, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void clearRefusal(QLabel *message)
{
    message->hide();
    message->clear();
    message->setAccessibleName(QString());
    message->setAccessibleDescription(QString());
}

} // namespace tavolune
