#pragma once

#include "app/theme/tavol_theme.h"

#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;

namespace tavolune {

class ProgressIndicator;
class WorkspaceState;

// The workspace's title bar: back, the project's name over the room and its size, then undo,
// redo, the room button and the report menu (a progress indicator while a report is made).
class WorkspaceTitleBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorkspaceTitleBar)

public:
    WorkspaceTitleBar(WorkspaceState *state, const TavolTheme &theme, QWidget *parent = nullptr);

    void refresh();
    // The undo and redo buttons follow these actions: enabled with them, their texts ("Annuler le
    // déplacement de S-03") in the tooltip and the accessible description, a click triggers them.
    void bindHistoryActions(QAction *undo, QAction *redo);

    QToolButton *backButton() const { return m_back; }
    QToolButton *undoButton() const { return m_undo; }
    QToolButton *redoButton() const { return m_redo; }
    QToolButton *roomButton() const { return m_room; }
    QToolButton *reportButton() const { return m_report; }
    QMenu *reportMenu() const; // built on first use
    // The report menu's last entry: the project's report language, French or English.
    QMenu *reportLanguageMenu() const;
    ProgressIndicator *reportProgress() const { return m_progress; }
    QLabel *titleText() const { return m_title; }
    QLabel *subtitleText() const { return m_subtitle; }

signals:
    void backRequested();
    void roomEditRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void elide();
    // The report menu and its language submenu, on their first use.
    void buildReportMenu();

    WorkspaceState *m_state;
    QToolButton *m_back;
    QLabel *m_title;
    QLabel *m_subtitle;
    QString m_titleText;
    QString m_subtitleText;
    QToolButton *m_undo;
    QToolButton *m_redo;
    QToolButton *m_room;
    QStackedWidget *m_reportSlot;
    QToolButton *m_report;
    QMenu *m_reportMenu = nullptr;
    QMenu *m_reportLanguageMenu = nullptr;
    ProgressIndicator *m_progress;
};

} // namespace tavolune
