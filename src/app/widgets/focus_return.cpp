#include "app/widgets/focus_return.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace tavolune {

namespace {

// Lives as a child of the opened widget, so the memory goes with it.
class FocusOrigin final : public QObject
{
public:
    FocusOrigin(QWidget *opened, QWidget *origin, QWidget *window)
        : QObject(opened)
        , control(origin)
        , window(window)
    {
        setObjectName(QStringLiteral("tavFocusOrigin"));
    }

    QPointer<QWidget> control;
    QPointer<QWidget> window;
};

// A plain QObject subclass has no meta-object of its own: found by its name, not by its class.
FocusOrigin *originOf(QWidget *opened)
{
    const auto children = opened->children();
    for (QObject *child : children) {
        if (child->objectName() == QLatin1String("tavFocusOrigin"))
            return dynamic_cast<FocusOrigin *>(child);
    }
    return nullptr;
}

// The window to give the activation back to, and the control in it that takes the focus.
void giveBack(const QPointer<QWidget> &control, const QPointer<QWidget> &window, bool activate)
{
    QWidget *target
        = control && control->isVisible() && control->isEnabled() ? control.data() : nullptr;
    QWidget *topLevel = target ? target->window() : window.data();
    if (!topLevel || !topLevel->isVisible())
        return;
    // A question asked right after this one is now in front: it keeps the focus.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != topLevel)
        return;
    // Qt may still count the window as active while the platform has already given the input
    // to nobody: a window that a dialog covered is asked for the activation all the same.
    if (activate || !topLevel->isActiveWindow())
        topLevel->activateWindow();
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

} // namespace

void rememberFocusOrigin(QWidget *opened)
{
    if (!opened)
        return;
    QWidget *origin = QApplication::focusWidget();
    QWidget *window = origin ? origin->window() : nullptr;
    if (!window && opened->parentWidget())
        window = opened->parentWidget()->window();
    if (!window)
        window = QApplication::activeWindow();
    delete originOf(opened);
    new FocusOrigin(opened, origin, window);
}

void returnFocusFrom(QWidget *closed)
{
    FocusOrigin *memory = closed ? originOf(closed) : nullptr;
    if (!memory)
        return;
    const QPointer<QWidget> control = memory->control;
    const QPointer<QWidget> window = memory->window;
    // A separate window (a dialog) took the activation; a page shares its window's.
    const bool ownWindow = closed->isWindow();
    delete memory;
    giveBack(control, window, ownWindow);
    // The platform may report the closed window's deactivation only after this: once it has,
    // the window is activated again if nothing else took its place.
    if (window) {
        QTimer::singleShot(0, window, [control, window] {
            if (!QApplication::activeWindow())
                giveBack(control, window, true);
        });
    }
}

void returnFocusWhenFinished(QDialog *dialog)
{
    rememberFocusOrigin(dialog);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog] { returnFocusFrom(dialog); });
}

} // namespace tavolune
