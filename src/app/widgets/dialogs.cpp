#include "app/widgets/dialogs.h"

#include "app/widgets/ui_fonts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace tavolune {

namespace {

// Room for the window manager's frame around a dialog that is not shown yet: the main window's
// own, or a typical title bar and border where it has none.
QSize frameAllowance(const QWidget *dialog)
{
    const QWidget *parent = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (parent && parent->isVisible()) {
        const QSize outer = parent->frameGeometry().size() - parent->geometry().size();
        if (outer.width() > 0 || outer.height() > 0)
            return outer;
    }
    return {8, 32};
}

} // namespace

void fitDialogToScreen(QWidget *dialog)
{
    if (!dialog)
        return;
    const QWidget *parent = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    QScreen *screen = parent ? parent->screen() : dialog->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize room = screen->availableGeometry().size() - frameAllowance(dialog);
    // A dialog not sized by its code takes its size hint when it is first shown.
    const QSize wanted = dialog->testAttribute(Qt::WA_Resized)
                             ? dialog->size()
                             : dialog->sizeHint().expandedTo(dialog->minimumSize());
    const QSize fitted = wanted.boundedTo(room).expandedTo(dialog->minimumSize());
    if (fitted != wanted)
        dialog->resize(fitted);
}

QFuture<int> openDialog(QDialog *dialog)
{
    return askDialog(
        dialog, [](int result) { return result; }, int(QDialog::Rejected));
}

DialogActions addDialogActions(QDialog *dialog, const QString &confirmText,
                               const QString &cancelText)
{
    DialogActions actions;
    actions.box = new QDialogButtonBox(dialog);
    actions.cancel = actions.box->addButton(cancelText, QDialogButtonBox::RejectRole);
    setStyleRole(actions.cancel, "text");
    actions.confirm = actions.box->addButton(confirmText, QDialogButtonBox::AcceptRole);
    setStyleRole(actions.confirm, "filled");
    actions.confirm->setDefault(true);
    QObject::connect(actions.box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return actions;
}

} // namespace tavolune
