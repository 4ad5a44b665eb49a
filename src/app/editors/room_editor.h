#pragma once

#include "core/enums.h"
#include "core/project.h"
#include "core/room.h"
#include "core/support_placement.h"
#include "l10n/strings.h"

#include <QDialog>
#include <QFuture>

#include <optional>

class QLabel;
class QPushButton;

namespace tavolune {

class FloatingLabelField;
class LocalStore;
class RoomAxesSelector;

// What a saved room edit changes: the project's name, the room, and its supports moved with the
// walls and ceiling they stand on.
struct RoomEdit
{
    Project project;
    Room room;
    QList<SupportPlacement> supports;
    bool dimensionsChanged = false;
};

// The values of the project-and-room dialog and its checks, without widgets.
class RoomEditorState
{
public:
    RoomEditorState(Project project, Room room, QList<SupportPlacement> supports, MeasureUnit unit);

    enum Field { projectNameField, roomNameField, lengthField, widthField, heightField };

    // The sides show at most four decimals; one left as shown keeps its stored length.
    QString projectName, roomName, length, width, height;
    OriginCorner originCorner;
    bool swapXY;
    QString errorText;
    // The fields the last save was refused for, in the dialog's order.
    QList<Field> faults;

    // The checks of the save button. On success the edit to store; otherwise errorText says why
    // (the form refusal with the side limits for names and sizes, the move-inside text when a
    // support no longer fits).
    std::optional<RoomEdit> trySave(const Strings &strings);

private:
    // The millimetres a side's field stands for.
    std::optional<double> side(const QString &text, double storedMm) const;

    Project m_project;
    Room m_room;
    QList<SupportPlacement> m_supports;
    MeasureUnit m_unit;
};

// The "project and room" dialog. It answers the checked edit, or nothing when cancelled.
class RoomEditorDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RoomEditorDialog)

public:
    RoomEditorDialog(const Project &project, const Room &room,
                     const QList<SupportPlacement> &supports, MeasureUnit unit,
                     QWidget *parent = nullptr);

    // Opens the dialog without a nested event loop.
    static QFuture<std::optional<RoomEdit>> ask(QWidget *parent, const Project &project,
                                                const Room &room,
                                                const QList<SupportPlacement> &supports,
                                                MeasureUnit unit);

    const RoomEditorState &state() const { return m_state; }
    std::optional<RoomEdit> answer() const { return m_answer; }
    FloatingLabelField *projectNameField() const { return m_projectName; }
    FloatingLabelField *roomNameField() const { return m_roomName; }
    FloatingLabelField *lengthField() const { return m_length; }
    FloatingLabelField *widthField() const { return m_width; }
    FloatingLabelField *heightField() const { return m_height; }
    RoomAxesSelector *axesSelector() const { return m_axes; }
    QLabel *errorLabel() const { return m_error; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void save();

    RoomEditorState m_state;
    Strings m_strings;
    std::optional<RoomEdit> m_answer;
    FloatingLabelField *m_projectName;
    FloatingLabelField *m_roomName;
    FloatingLabelField *m_length;
    FloatingLabelField *m_width;
    FloatingLabelField *m_height;
    RoomAxesSelector *m_axes;
    QLabel *m_error;
    QPushButton *m_save;
    QPushButton *m_cancel;
};

// Writes the edit in one transaction: the project's name, the room and every support of it.
QFuture<void> storeRoomEdit(const LocalStore &store, const RoomEdit &edit);

} // namespace tavolune
