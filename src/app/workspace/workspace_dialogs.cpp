/*
 * Free functions that open the workspace's dialogs and act on their answers. askToDelete builds a
 * titled confirmation and runs onYes on the state only when it is accepted and the state still
 * exists. confirmDelete feeds askToDelete one support's label, worded through withPhotos.
 * openSupportEditorFor first asks the state for templates, then opens the editor with inputs read
 * from the state, and stores the answer while the room is still open. If loading the templates
 * fails, the editor opens with none.
 */
#include "app/workspace/workspace_dialogs.h"

#include "app/editors/support_editor.h"
#include "app/widgets/dialogs.h"
#include "app/widgets/ui_fonts.h"
#include "app/workspace/workspace_state.h"
#include "async/async.h"
#include "core/errors.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcWorkspaceDialogs, "tavolune.workspace")

namespace tavolune {

void askToDelete(QWidget *parent, WorkspaceState *state, const QString &name, const QString &title,
                 const QString &labels, std::function<void(WorkspaceState &)> onYes)
{
    const Strings &strings = state->strings();
    auto *dialog = new QDialog(parent);
    // The object names come from name: "deleteSupport" gives "deleteSupportDialog" and
    // "deleteSupportLabel".
    dialog->setObjectName(name + QStringLiteral("Dialog"));
    dialog->setWindowTitle(title);
    dialog->setMinimumWidth(340);
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(14);
    auto *heading = new QLabel(title, dialog);
    setUiFont(heading, 18, QFont::DemiBold);
    column->addWidget(heading);
    auto *what = new QLabel(labels, dialog);
    what->setObjectName(name + QStringLiteral("Label"));
    what->setWordWrap(true);
    column->addWidget(what);
    const DialogActions actions = addDialogActions(dialog, strings(QStringLiteral("delete")),
                                                   strings(QStringLiteral("cancel")));
    actions.cancel->setObjectName(QStringLiteral("cancelButton"));
    actions.confirm->setObjectName(QStringLiteral("confirmDeleteButton"));
    column->addWidget(actions.box);
    // The Delete button accepts the dialog, which is the only answer that reaches onYes.
    QObject::connect(actions.confirm, &QPushButton::clicked, dialog, &QDialog::accept);

    // If the state is destroyed while the dialog is open, target becomes null and onYes is
    // skipped.
    const QPointer<WorkspaceState> target(state);
    onResultReady(
        openDialog(dialog), state,
        [target, onYes = std::move(onYes)](int answer) {
            if (target && answer == QDialog::Accepted)
                onYes(*target);
        },
        [](std::exception_ptr) {});
}

QString withPhotos(const Strings &strings, const QString &what, int photos, bool several)
{
    // The photos go with their support: the question says so before the yes.
    if (photos <= 0)
        return what;
    // several selects the wording for more than one support; for example, 3 photos with several
    // false gives "deleteWithPhotos" filled with what, then 3.
    if (photos == 1)
        return strings(several ? QStringLiteral("deleteSeveralWithOnePhoto")
                               : QStringLiteral("deleteWithOnePhoto"))
            .arg(what);
    return strings(several ? QStringLiteral("deleteSeveralWithPhotos")
                           : QStringLiteral("deleteWithPhotos"))
        .arg(what)
        .arg(photos);
}

void confirmDelete(QWidget *parent, WorkspaceState *state, const SupportPlacement &support)
{
    askToDelete(parent, state, QStringLiteral("deleteSupport"),
                state->strings()(QStringLiteral("deleteSupportTitle")),
                withPhotos(state->strings(), support.label, state->photoCount(support.id), false),
                [support](WorkspaceState &target) { target.deleteSupport(support); });
}

void openSupportEditorFor(QWidget *parent, WorkspaceState *state,
                          const std::optional<SupportPlacement> &support)
{
    // When supports can't be edited, neither the templates nor the editor are requested.
    if (!state->canEditSupports())
        return;
    // No support means a new one, and that choice is passed to templatesForEditor.
    const bool creating = !support.has_value();
    const QPointer<QWidget> host(parent);
    auto open = [host, state, support](const QList<SupportTemplate> &templates) {
        // The templates arrive later, by which time the host widget may be gone or the room
        // closed.
        if (!host || !state->isOpen())
            return;
        // otherLabels leaves out the edited support's own id, which is an empty id for a new one.
        SupportEditorInputs inputs{
            .room = state->room(),
            .unit = state->unit(),
            .snapMm = state->snapMm(),
            .defaultLabel = state->suggestedLabel(),
            .defaultRouteOrder = state->nextRouteOrder(),
            .templates = templates,
            .otherLabels = state->otherLabels(support ? support->id : QString()),
            .support = support,
        };
        onResultReady(
            openSupportEditor(host, inputs), state,
            [state](const std::optional<SupportPlacement> &answer) {
                // An empty answer leaves the room unchanged; the room is checked again because the
                // editor may outlive it.
                if (answer && state->isOpen())
                    state->storeEditedSupport(*answer);
            },
            [](std::exception_ptr error) {
                qCWarning(lcWorkspaceDialogs) << "Support editor failed:" << errorMessage(error);
            });
    };
    // Without the library the editor still opens, for a custom support.
    onResultReady(
        state->templatesForEditor(creating), state, open, [open](std::exception_ptr error) {
            qCWarning(lcWorkspaceDialogs) << "Templates unavailable:" << errorMessage(error);
            open({});
        });
}

} // namespace tavolune
