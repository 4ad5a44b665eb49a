/*
 * Builds the discard dialog on the heap and hands it to askDialog, whose integer result becomes a
 * bool. Only QDialog::Accepted gives true, and here only the discard button is connected to
 * accept.
 */
#include "app/editors/discard_question.h"

#include "app/widgets/dialogs.h"
#include "app/widgets/ui_fonts.h"
#include "l10n/strings.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavolune {

QFuture<bool> askToDiscardChanges(QWidget *parent, const Strings &strings)
{
    const QString title = strings(QStringLiteral("discardChangesTitle"));
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("discardChangesDialog"));
    dialog->setWindowTitle(title);
    dialog->setAccessibleName(title);
    // Window-modal blocks only the parent's window, not the rest of the application.
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumWidth(340);
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(14);
    auto *heading = new QLabel(title, dialog);
    setUiFont(heading, 18, QFont::DemiBold);
    heading->setWordWrap(true);
    column->addWidget(heading);
    const DialogActions actions = addDialogActions(
        dialog, strings(QStringLiteral("discardChanges")), strings(QStringLiteral("keepEditing")));
    actions.confirm->setObjectName(QStringLiteral("discardChangesButton"));
    actions.cancel->setObjectName(QStringLiteral("keepEditingButton"));
    // The safe answer is the default one, and looks it: Enter keeps the edits as Escape does.
    setStyleRole(actions.confirm, "text");
    setStyleRole(actions.cancel, "filled");
    actions.confirm->setDefault(false);
    // With autoDefault left on, tabbing onto the discard button would make it the default, and
    // Enter would then discard the edits.
    actions.confirm->setAutoDefault(false);
    actions.cancel->setDefault(true);
    actions.cancel->setFocus();
    column->addWidget(actions.box);
    QObject::connect(actions.confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    // Any result other than Accepted, Rejected included, maps to false.
    return askDialog(
        dialog, [](int result) { return result == QDialog::Accepted; }, false);
}

} // namespace tavolune
