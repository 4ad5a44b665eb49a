#pragma once

#include "app/project/project_draft.h"
#include "core/enums.h"
#include "core/project.h"
#include "core/room.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <optional>

namespace tavolune {

// What the project list's operations ask of the screen around them: the questions to the user,
// the notices and the workspace. The widgets answer with real dialogs; tests with a script.
class ProjectShellHost
{
public:
    virtual ~ProjectShellHost() = default;

    virtual void showNotice(const QString &text) = 0;
    // A file the user chose was written: what it is and where, with a way to its folder.
    virtual void showSavedNotice(const QString &what, const QString &path)
    {
        showNotice(what + QLatin1Char(' ') + path);
    }
    // "Choose a room": the chosen room, or nothing when the question is dismissed.
    virtual QFuture<std::optional<Room>> chooseRoom(const QList<Room> &rooms) = 0;
    // The new-project dialog in the display unit; nothing when cancelled.
    virtual QFuture<std::optional<ProjectDraft>> askNewProject(MeasureUnit unit) = 0;
    // The delete confirmation: true only for an explicit yes.
    virtual QFuture<bool> confirmDelete(const Project &project) = 0;
    // Shows the room's workspace in front of the shell; the future ends once it is closed.
    virtual QFuture<void> openWorkspace(const Project &project, const Room &room) = 0;
};

} // namespace tavolune
