#pragma once

#include "app/theme/tavol_theme.h"

#include <QList>
#include <QScrollArea>

#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tavolune {

class RotationEditor;
struct SupportPlacement;
class WorkspaceState;

// The details of the selected support: name and surface, the centre's coordinate fields (Enter
// moves the support), the rotation editor, the plate's figures, the notes, and the edit,
// duplicate and delete buttons. With nothing selected it says how to select one.
class Inspector final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Inspector)

public:
    Inspector(WorkspaceState *state, const TavolTheme &theme, QWidget *parent = nullptr);

    // Follows the state. Fields keep what the user is typing until the support or its value
    // changes. Enter in a coordinate field applies its text; so does leaving a field whose text
    // changed, and a refused text left behind gives way to the stored value.
    void refresh();

    // The support's page and the several page are built the first time they are shown (or
    // asked for here): a room opens with nothing selected.
    QLineEdit *coordinateField(int axis) const // 0 X, 1 Y, 2 Z
    {
        return supportPage()->m_coordinates[axis];
    }
    RotationEditor *rotationEditor() const { return supportPage()->m_rotation; }
    QPushButton *editButton() const { return supportPage()->m_edit; }
    QPushButton *duplicateButton() const { return supportPage()->m_duplicate; }
    QPushButton *deleteButton() const { return supportPage()->m_delete; }
    QLabel *titleText() const { return supportPage()->m_title; }
    QLabel *emptyText() const { return m_empty; }
    bool showsSupport() const;
    // Several selected: what they share, "—" where they differ, nothing to edit; duplicate and
    // delete act on all of them.
    bool showsSeveral() const;
    QLabel *severalTitle() const { return severalPage()->m_severalTitle; }
    QLabel *severalValue(const QString &key) const;
    QPushButton *severalDuplicateButton() const { return severalPage()->m_severalDuplicate; }
    QPushButton *severalDeleteButton() const { return severalPage()->m_severalDelete; }

signals:
    void editRequested();
    void duplicateRequested();
    void deleteRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The page shown with nothing selected, and the support's page with its parts in order.
    QWidget *buildEmptyPage();
    QWidget *buildSupportPage();
    QWidget *buildSeveralPage();
    // This inspector, with the page built.
    Inspector *supportPage() const;
    Inspector *severalPage() const;
    void showSeveral(const QList<SupportPlacement> &supports);
    void addCoordinateFields(QWidget *page, QVBoxLayout *column);
    void addPlateRows(QWidget *page, QVBoxLayout *column);
    void addNotes(QWidget *page, QVBoxLayout *column);
    void addButtons(QWidget *page, QVBoxLayout *column);
    QWidget *coordinateBox(int axis, const QString &letter, const QString &unit);
    // Wide enough for the room's largest value in the current unit.
    void fitCoordinateFields();
    QLabel *addValueRow(QVBoxLayout *column, const QString &label);
    void apply(int axis, bool leaving);
    void showStored(int axis);
    double storedValue(const SupportPlacement &support, int axis) const;
    QString storedText(const SupportPlacement &support, int axis) const;

    WorkspaceState *m_state;
    TavolTheme m_theme;
    QStackedWidget *m_pages;
    QWidget *m_supportPage = nullptr;
    QWidget *m_severalPage = nullptr;
    QLabel *m_empty;
    QLabel *m_title = nullptr;
    QLabel *m_surface = nullptr;
    QLineEdit *m_coordinates[3] = {nullptr, nullptr, nullptr};
    double m_shownCoordinates[3] = {0, 0, 0};
    bool m_changed[3] = {false, false, false}; // text changed since the stored value was shown
    bool m_showingStored = false;
    QString m_shownId;
    RotationEditor *m_rotation = nullptr;
    QLabel *m_dimensions = nullptr;
    QLabel *m_anchors = nullptr;
    QLabel *m_spacing = nullptr;
    QLabel *m_model = nullptr;
    QWidget *m_saddleRows = nullptr;
    QLabel *m_supportHeight = nullptr;
    QLabel *m_pipeDiameter = nullptr;
    QLabel *m_routeOrder = nullptr;
    QWidget *m_notesBlock = nullptr;
    QLabel *m_notes = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_duplicate = nullptr;
    QPushButton *m_delete = nullptr;
    QLabel *m_severalTitle = nullptr;
    QList<std::pair<QString, QLabel *>> m_severalValues; // by the key of their row's name
    QPushButton *m_severalDuplicate = nullptr;
    QPushButton *m_severalDelete = nullptr;
};

} // namespace tavolune
