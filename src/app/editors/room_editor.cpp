/*
 * Edits a project's name and one room's name, sides and axes. RoomEditorState holds the form as
 * text and does all checking without widgets. trySave either returns a RoomEdit or leaves faulty
 * fields and a message behind. RoomEditorDialog builds the form from that state, copies the fields
 * back into it on save, marks refused fields, and accepts only a valid edit. ask opens the dialog
 * and turns its result into an optional edit, which storeRoomEdit writes to the store in one call.
 */
#include "app/editors/room_editor.h"

#include "app/editors/limit_texts.h"
#include "app/editors/readable_length.h"
#include "app/widgets/accessible_roles.h"
#include "app/widgets/dialogs.h"
#include "app/widgets/floating_label_field.h"
#include "app/widgets/form_refusal.h"
#include "app/widgets/ui_fonts.h"
#include "core/database/local_store.h"
#include "core/errors.h"
#include "core/measure_unit.h"
#include "core/support_validation.h"
#include "technical_view/room_axes_selector.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>

namespace tavolune {

// The side fields start as rounded text, while the stored project, room and supports are kept
// whole for exact comparison and for building the edit.
RoomEditorState::RoomEditorState(Project project, Room room, QList<SupportPlacement> supports,
                                 MeasureUnit unit)
    : projectName(project.name)
    , roomName(room.name)
    , length(readableLength(unit, room.lengthMm))
    , width(readableLength(unit, room.widthMm))
    , height(readableLength(unit, room.heightMm))
    , originCorner(room.originCorner)
    , swapXY(room.swapXY)
    , m_project(std::move(project))
    , m_room(std::move(room))
    , m_supports(std::move(supports))
    , m_unit(unit)
{}

// Returns the stored side unchanged when the trimmed text equals its readable form. Otherwise it
// returns whatever parseToMillimeters makes of the text in the display unit.
std::optional<double> RoomEditorState::side(const QString &text, double storedMm) const
{
    // The field shows the stored side rounded for reading; left as shown, it keeps the side
    // exactly, so that it neither drifts nor counts as a resize (which clears the undo history).
    const QString typed = text.trimmed();
    // For example, 8000 mm shown in inches reads "314.9606"; parsed back it would give about
    // 7999.99924 mm.
    if (typed == readableLength(m_unit, storedMm))
        return storedMm;
    return parseToMillimeters(m_unit, typed);
}

std::optional<RoomEdit> RoomEditorState::trySave(const Strings &strings)
{
    const QString project = projectName.trimmed();
    const QString name = roomName.trimmed();
    const std::optional<double> l = side(length, m_room.lengthMm);
    const std::optional<double> w = side(width, m_room.widthMm);
    const std::optional<double> h = side(height, m_room.heightMm);
    // A side passes only when it parsed and typedRoomSideAccepted allows its value.
    const auto big = [](const std::optional<double> &mm) {
        return mm && typedRoomSideAccepted(*mm);
    };
    // Faults are cleared first so that fields refused by an earlier attempt do not stay marked.
    faults.clear();
    // The order of this array must follow the Field values from projectNameField to heightField,
    // because the loop indexes it by them.
    const std::array<bool, 5> refused{project.isEmpty(), name.isEmpty(), !big(l), !big(w), !big(h)};
    for (int field = projectNameField; field <= heightField; ++field) {
        if (refused[field])
            faults.append(Field(field));
    }
    // Every refused field is reported at once under one message, and no edit is built.
    if (!faults.isEmpty()) {
        errorText = roomFormRefusal(strings, m_unit);
        return std::nullopt;
    }
    Project newProject = m_project;
    newProject.name = project;
    // The new room keeps the stored room's id and the project's id.
    const Room newRoom(m_room.id, m_project.id, name, *l, *w, *h, originCorner, swapXY);
    QList<SupportPlacement> moved;
    try {
        // A FormatError from supportsForResizedRoom refuses the save.
        moved = supportsForResizedRoom(newRoom, m_supports);
    } catch (const FormatError &) {
        // The sides made shorter are the ones that left supports outside.
        if (*l < m_room.lengthMm)
            faults.append(lengthField);
        if (*w < m_room.widthMm)
            faults.append(widthField);
        if (*h < m_room.heightMm)
            faults.append(heightField);
        errorText = strings(QStringLiteral("moveSupportsBeforeResize"));
        return std::nullopt;
    }
    // The exact comparison holds because side returns the stored value itself for an untouched
    // field.
    const bool resized = *l != m_room.lengthMm || *w != m_room.widthMm || *h != m_room.heightMm;
    RoomEdit edit{newProject, newRoom, moved, resized};
    // A successful save clears any earlier message.
    errorText.clear();
    return edit;
}

RoomEditorDialog::RoomEditorDialog(const Project &project, const Room &room,
                                   const QList<SupportPlacement> &supports, MeasureUnit unit,
                                   QWidget *parent)
    : QDialog(parent)
    , m_state(project, room, supports, unit)
    , m_strings(Strings::of(parent))
{
    const Strings &s = m_strings;
    setWindowTitle(s(QStringLiteral("projectAndRoom")));
    setAccessibleName(s(QStringLiteral("projectAndRoom")));
    setObjectName(QStringLiteral("roomEditor"));
    setMinimumWidth(480);
    auto *outer = new QVBoxLayout(this);
    auto *title = new QLabel(s(QStringLiteral("projectAndRoom")), this);
    setUiFont(title, 18, QFont::DemiBold);
    outer->addWidget(title);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    // The content widget has no parent until setWidget gives it to the scroll area.
    auto *content = new QWidget();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(10);
    const QString unitSymbol = symbol(unit);
    const auto field = [&](const QString &label, const QString &text) {
        auto *f = new FloatingLabelField(label, content);
        f->setText(text);
        // Return in any field runs save, just as the save button does.
        connect(f->lineEdit(), &QLineEdit::returnPressed, this, &RoomEditorDialog::save);
        column->addWidget(f);
        return f;
    };
    m_projectName = field(s(QStringLiteral("projectName")), m_state.projectName);
    m_roomName = field(s(QStringLiteral("roomName")), m_state.roomName);
    m_length
        = field(s(QStringLiteral("length")) + QStringLiteral(" (") + unitSymbol + QLatin1Char(')'),
                m_state.length);
    m_width
        = field(s(QStringLiteral("width")) + QStringLiteral(" (") + unitSymbol + QLatin1Char(')'),
                m_state.width);
    m_height = field(s(QStringLiteral("height")) + QStringLiteral(" Z (") + unitSymbol
                         + QLatin1Char(')'),
                     m_state.height);
    column->addSpacing(18);
    m_error = new QLabel(content);
    m_error->setObjectName(QStringLiteral("roomEditorError"));
    prepareRefusalMessage(m_error);
    m_error->setContentsMargins(0, 10, 0, 10);
    column->addWidget(m_error);
    m_axes = new RoomAxesSelector(s, content);
    m_axes->setOriginCorner(m_state.originCorner);
    for (OriginCorner corner : {OriginCorner::topLeft, OriginCorner::topRight,
                                OriginCorner::bottomLeft, OriginCorner::bottomRight})
        markAsChoice(m_axes->cornerButton(corner));
    m_axes->setSwapXY(m_state.swapXY);
    connect(m_axes, &RoomAxesSelector::originChanged, this, [this](OriginCorner corner) {
        // The choice is stored and then written back into the selector, so the corner shown
        // follows the state.
        m_state.originCorner = corner;
        m_axes->setOriginCorner(corner);
    });
    connect(m_axes, &RoomAxesSelector::swapChanged, this, [this](bool swap) {
        // The same round trip is made for swapping the X and Y axes.
        m_state.swapXY = swap;
        m_axes->setSwapXY(swap);
    });
    column->addWidget(m_axes);
    column->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    const DialogActions actions
        = addDialogActions(this, s(QStringLiteral("save")), s(QStringLiteral("cancel")));
    m_save = actions.confirm;
    m_cancel = actions.cancel;
    connect(m_save, &QPushButton::clicked, this, &RoomEditorDialog::save);
    outer->addWidget(actions.box);
    resize(520, 640);
}

// Copies every field's text into the state and tries to save. On refusal, each Field is mapped to
// its widget for showRefusal, and the dialog stays open.
void RoomEditorDialog::save()
{
    m_state.projectName = m_projectName->text();
    m_state.roomName = m_roomName->text();
    m_state.length = m_length->text();
    m_state.width = m_width->text();
    m_state.height = m_height->text();
    m_answer = m_state.trySave(m_strings);
    if (!m_answer) {
        // This array must follow the order of the Field values, as fields[f] indexes it by them.
        const std::array<FloatingLabelField *, 5> fields{m_projectName, m_roomName, m_length,
                                                         m_width, m_height};
        QList<QWidget *> faults;
        for (const RoomEditorState::Field f : m_state.faults)
            faults.append(fields[f]);
        showRefusal(m_error, m_state.errorText, faults);
        return;
    }
    // The dialog is accepted only with an edit in m_answer.
    accept();
}

QFuture<std::optional<RoomEdit>> RoomEditorDialog::ask(QWidget *parent, const Project &project,
                                                       const Room &room,
                                                       const QList<SupportPlacement> &supports,
                                                       MeasureUnit unit)
{
    auto *dialog = new RoomEditorDialog(project, room, supports, unit, parent);
    // The answer is taken before the dialog deletes itself on closing.
    auto answer = std::make_shared<std::optional<RoomEdit>>();
    QObject::connect(dialog, &QDialog::accepted, dialog,
                     [dialog, answer] { *answer = dialog->answer(); });
    return openDialog(dialog).then([answer](int result) -> std::optional<RoomEdit> {
        // Any result other than Accepted, such as a cancel or a close, gives nullopt.
        return result == QDialog::Accepted ? *answer : std::nullopt;
    });
}

QFuture<void> storeRoomEdit(const LocalStore &store, const RoomEdit &edit)
{
    // The project name, the room and the moved supports go to the store in a single
    // updateProjectRoom call.
    return store.updateProjectRoom(edit.project.id, edit.project.name, edit.room, edit.supports);
}

} // namespace tavolune
