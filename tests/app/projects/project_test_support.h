/*
 * Test doubles for the project screens: a file chooser and a shell host that record the calls they
 * receive and answer at once from fields a test sets beforehand. Each question returns an already
 * finished future, so the code under test carries on without waiting for a dialog. ChooserScope
 * ties a chooser's registration to a C++ scope. ScriptedHost's openWorkspace instead returns a
 * future that stays unfinished until closeWorkspace, which lets a test hold a workspace open.
 */
#pragma once

#include "app/shell/projects/project_shell_host.h"
#include "platform/file_chooser_service.h"

#include <QFuture>
#include <QList>
#include <QPromise>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace tavolune::testing {

// A file chooser that answers from a script: a path, or nothing (cancelled).
class ScriptedChooser final : public FileChooserService
{
public:
    // Returned by the next openFile; when left empty, the call answers as a cancel.
    std::optional<QString> openAnswer;
    std::optional<QString> saveAnswer;
    int openCalls = 0;
    int saveCalls = 0;
    QString suggestedName;
    QList<FileTypeGroup> openGroups;
    QList<FileTypeGroup> saveGroups;

    QFuture<std::optional<QString>> openFile(const QString &,
                                             const QList<FileTypeGroup> &groups) override
    {
        ++openCalls;
        openGroups = groups;
        return QtFuture::makeReadyFuture(openAnswer);
    }
    QFuture<std::optional<QString>> saveFile(const QString &, const QString &suggested,
                                             const QList<FileTypeGroup> &groups) override
    {
        ++saveCalls;
        suggestedName = suggested;
        saveGroups = groups;
        return QtFuture::makeReadyFuture(saveAnswer);
    }
};

// Registers a scripted chooser for the life of a test.
class ChooserScope
{
public:
    ChooserScope();
    ~ChooserScope();
    ScriptedChooser &chooser() { return *m_chooser; }

private:
    // Shared, because the registry is handed the same pointer while the test reads the counters
    // through chooser().
    std::shared_ptr<ScriptedChooser> m_chooser;
};

// The screen around the project list, played by a script: the questions answer at once as
// scripted, and a workspace stays open until the test closes it.
class ScriptedHost final : public ProjectShellHost
{
public:
    QStringList notices;
    std::optional<int> roomChoice; // nothing: the question is dismissed
    QList<QList<Room>> roomQuestions;
    std::optional<ProjectDraft> draft;
    QList<MeasureUnit> draftUnits;
    bool deleteAnswer = false;
    QList<Project> deleteQuestions;
    QList<std::pair<Project, Room>> workspaces;

    void showNotice(const QString &text) override { notices.append(text); }
    // roomChoice indexes the list passed in, so a test must keep it below that list's size.
    QFuture<std::optional<Room>> chooseRoom(const QList<Room> &rooms) override
    {
        roomQuestions.append(rooms);
        if (!roomChoice)
            return QtFuture::makeReadyFuture(std::optional<Room>());
        return QtFuture::makeReadyFuture(std::optional<Room>(rooms.at(*roomChoice)));
    }
    QFuture<std::optional<ProjectDraft>> askNewProject(MeasureUnit unit) override
    {
        draftUnits.append(unit);
        return QtFuture::makeReadyFuture(draft);
    }
    QFuture<bool> confirmDelete(const Project &project) override
    {
        deleteQuestions.append(project);
        return QtFuture::makeReadyFuture(deleteAnswer);
    }
    QFuture<void> openWorkspace(const Project &project, const Room &room) override
    {
        workspaces.append({project, room});
        // Each call replaces the held promise, so closeWorkspace finishes only the latest
        // workspace's future.
        m_open = std::make_shared<QPromise<void>>();
        m_open->start();
        return m_open->future();
    }
    bool workspaceOpen() const { return m_open != nullptr; }
    // Finishing the promise completes the future openWorkspace returned; with nothing open, the
    // call does nothing.
    void closeWorkspace()
    {
        if (m_open) {
            m_open->finish();
            m_open.reset();
        }
    }

private:
    std::shared_ptr<QPromise<void>> m_open;
};

} // namespace tavolune::testing
