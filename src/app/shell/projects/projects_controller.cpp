/*
 * Answers the project list's questions with dialogs over the shell, and keeps the busy overlay and
 * file drops in step with ProjectListState. Each question builds a QDialog in the shell's window
 * and hands it to ask, which turns the dialog's result code into the future's value. The state's
 * busyChanged signal drives updateOverlay. An event filter on the shell accepts a drag only when
 * it carries a project file and no import is opening. The constructor starts the first load of the
 * list, so the list starts loading as soon as the controller exists.
 */
#include "app/shell/projects/projects_controller.h"

#include "app/project/project_creation_view.h"
#include "app/project/project_editor.h"
#include "app/shell/app_shell.h"
#include "app/shell/projects/project_list_state.h"
#include "app/shell/projects/workspace_opener.h"
#include "app/widgets/dialogs.h"
#include "app/widgets/notice_bar.h"
#include "app/widgets/page_stack.h"
#include "app/widgets/ui_fonts.h"
#include "core/errors.h"
#include "l10n/room_label.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tavolune {

namespace {

// Opens a window-modal dialog and answers, once it closes, what answer() reads from it (taken
// before the dialog goes); nothing when it goes unanswered.
template<typename T, typename Answer>
QFuture<T> ask(QDialog *dialog, Answer answer, T dismissed)
{
    // Modal to the shell's window only, not to the whole application.
    dialog->setWindowModality(Qt::WindowModal);
    return askDialog(
        dialog,
        [answer = std::move(answer), dismissed](int code) {
            // Any code but Accepted, such as a rejection by Escape or by closing the window, gives
            // the dismissed value.
            return code == QDialog::Accepted ? answer() : dismissed;
        },
        dismissed);
}

QDialog *makeDialog(QWidget *parent, const QString &title, const char *objectName)
{
    // The parent is the top-level window, not the given widget; with no widget the dialog has no
    // parent.
    auto *dialog = new QDialog(parent ? parent->window() : nullptr);
    dialog->setObjectName(QString::fromLatin1(objectName));
    dialog->setWindowTitle(title);
    dialog->setAccessibleName(title);
    dialog->setMinimumWidth(340);
    return dialog;
}

QLabel *dialogTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    setUiFont(label, 20, QFont::DemiBold);
    label->setWordWrap(true);
    return label;
}

} // namespace

ProjectsController::ProjectsController(const ShellInputs &inputs, AppShell *shell)
    : QObject(shell)
    , m_inputs(inputs)
    , m_shell(shell)
    , m_state(new ProjectListState(inputs, this, this))
{
    setObjectName(QStringLiteral("projectsController"));
    connect(m_state, &ProjectListState::busyChanged, this, &ProjectsController::updateOverlay);
    // Drag events reach the shell only once it accepts drops; the filter installed next then
    // handles them.
    shell->setAcceptDrops(true);
    shell->installEventFilter(this);
    m_state->refresh();
}

void ProjectsController::setInputs(const ShellInputs &inputs)
{
    m_inputs = inputs;
    m_state->setInputs(inputs);
    // Run again so that an overlay already shown takes the message in the new strings.
    updateOverlay();
}

void ProjectsController::showNotice(const QString &text)
{
    tavolune::showNotice(m_shell, text);
}

void ProjectsController::showSavedNotice(const QString &what, const QString &path)
{
    tavolune::showSavedNotice(m_shell, what, path, m_inputs.strings(QStringLiteral("openFolder")));
}

QFuture<std::optional<Room>> ProjectsController::chooseRoom(const QList<Room> &rooms)
{
    QDialog *dialog
        = makeDialog(m_shell, m_inputs.strings(QStringLiteral("chooseRoom")), "roomChooser");
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(20, 20, 20, 14);
    column->addWidget(dialogTitle(dialog->windowTitle(), dialog));
    // Shared by every button's click handler and by the answer, which is read after the clicks; -1
    // means no room was clicked.
    auto chosen = std::make_shared<int>(-1);
    for (int i = 0; i < rooms.size(); ++i) {
        auto *entry = new QPushButton(roomLabel(rooms.at(i).name, m_inputs.strings), dialog);
        entry->setObjectName(QStringLiteral("roomChoice%1").arg(i));
        setStyleRole(entry, "text");
        entry->setStyleSheet(QStringLiteral("text-align: left; padding: 10px 12px;"));
        column->addWidget(entry);
        connect(entry, &QPushButton::clicked, dialog, [dialog, chosen, i] {
            *chosen = i;
            dialog->accept();
        });
    }
    return ask<std::optional<Room>>(
        dialog,
        [rooms, chosen]() -> std::optional<Room> {
            // An accept without a room click leaves -1, which answers nothing rather than reading
            // out of range.
            if (*chosen < 0 || *chosen >= rooms.size())
                return std::nullopt;
            return rooms.at(*chosen);
        },
        std::nullopt);
}

QFuture<std::optional<ProjectDraft>> ProjectsController::askNewProject(MeasureUnit unit)
{
    return ProjectEditor::ask(m_shell, unit, m_inputs.strings);
}

QFuture<bool> ProjectsController::confirmDelete(const Project &project)
{
    const Strings &strings = m_inputs.strings;
    QDialog *dialog
        = makeDialog(m_shell, strings(QStringLiteral("deleteProjectTitle")), "deleteProjectDialog");
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 22, 24, 16);
    column->setSpacing(14);
    column->addWidget(dialogTitle(dialog->windowTitle(), dialog));
    auto *body = new QLabel(
        project.name + QLatin1Char('\n') + strings(QStringLiteral("deleteProjectBody")), dialog);
    body->setObjectName(QStringLiteral("deleteProjectBody"));
    body->setWordWrap(true);
    column->addWidget(body);
    const DialogActions actions = addDialogActions(dialog, strings(QStringLiteral("delete")),
                                                   strings(QStringLiteral("cancel")));
    QPushButton *cancel = actions.cancel;
    cancel->setObjectName(QStringLiteral("cancelButton"));
    actions.confirm->setObjectName(QStringLiteral("deleteButton"));
    column->addWidget(actions.box);
    // "Cancel" answers no, and so does a dismissal: only the filled button deletes.
    connect(actions.confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    // Keyboard focus starts on Cancel rather than on Delete.
    cancel->setFocus();
    return ask<bool>(
        dialog, [] { return true; }, false);
}

QFuture<void> ProjectsController::openWorkspace(const Project &project, const Room &room)
{
    PageStack *pages = PageStack::of(m_shell);
    if (!pages) {
        // The failure travels in the future as a StateError, so the caller gets it on its error
        // path.
        return QtFuture::makeExceptionalFuture(
            std::make_exception_ptr(StateError(QStringLiteral("No page stack for the workspace"))));
    }
    return pushWorkspace(*pages, m_inputs, project, room, *m_state);
}

void ProjectsController::updateOverlay()
{
    // When both flags are set, the opening message is the one shown.
    const bool busy = m_state->opening() || m_state->creating();
    // qobject_cast gives null for any other kind of overlay. When idle, that overlay is left in
    // place. When busy, it is replaced by a new waiting view.
    auto *view = qobject_cast<ProjectCreationView *>(m_shell->overlay());
    if (!busy) {
        if (view) {
            // Hidden before it is taken off, so its animation does not run on after the overlay is
            // cleared.
            view->hide(); // stops its animation at once
            m_shell->setOverlay(nullptr);
        }
        return;
    }
    const QString message = m_state->opening()
                                ? m_inputs.strings(QStringLiteral("openingProject"))
                                : m_inputs.strings(QStringLiteral("creatingProject"));
    // An existing view only changes its text, for example when creating turns into opening.
    if (view) {
        view->setMessage(message);
        return;
    }
    view = new ProjectCreationView(message);
    m_shell->setOverlay(view);
    // The view takes focus from the page beneath it.
    view->setFocus();
}

QStringList ProjectsController::droppedProjectFiles(const QList<QUrl> &urls)
{
    // The suffix match ignores case, so a local file named B.TAVOLUNE is kept. A remote URL with
    // the same suffix is skipped, because only local files count.
    QStringList files;
    for (const QUrl &url : urls) {
        if (url.isLocalFile()
            && url.toLocalFile().endsWith(QStringLiteral(".tavolune"), Qt::CaseInsensitive))
            files.append(url.toLocalFile());
    }
    return files;
}

bool ProjectsController::eventFilter(QObject *watched, QEvent *event)
{
    // Events of any other watched object pass through untouched.
    if (watched != m_shell)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent and QDragMoveEvent both derive from QDropEvent, so one cast serves both.
        auto *drag = static_cast<QDropEvent *>(event);
        const bool wanted = drag->mimeData()->hasUrls()
                            && !droppedProjectFiles(drag->mimeData()->urls()).isEmpty()
                            && !m_state->opening();
        if (wanted)
            drag->acceptProposedAction();
        else
            drag->ignore();
        // The event is consumed either way; ignore() alone tells Qt the drop is refused.
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList files = droppedProjectFiles(drop->mimeData()->urls());
        // Returning false lets the shell handle a drop with no project file in its own way.
        if (files.isEmpty())
            return false;
        drop->acceptProposedAction();
        // One import at a time, as with the open button: the first project file is taken.
        m_state->openProjectFileAt(files.first());
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace tavolune
