/*
 * Builds and runs the new-project dialog. The constructor lays out a fixed title row, a scrolling
 * column of fields, and a fixed row of actions. The column holds six text fields, three dimension
 * fields prefilled with defaults, the origin-and-axes selector, and a hidden refusal label. The
 * corner and swap choices live in m_corner and m_swapXY, and the selector is set back from them on
 * each change. Create runs save, which gathers the fields into a ProjectDraftFields and asks
 * draftFromFields for a draft. Save accepts on success or marks the faulty fields. ask opens the
 * dialog window-modal and turns its result into a future of the draft.
 */
#include "app/project/project_editor.h"

#include "app/editors/limit_texts.h"
#include "app/widgets/accessible_roles.h"
#include "app/widgets/dialogs.h"
#include "app/widgets/floating_label_field.h"
#include "app/widgets/form_refusal.h"
#include "app/widgets/ui_fonts.h"
#include "async/async.h"
#include "core/measure_unit.h"
#include "technical_view/room_axes_selector.h"
#include "technical_view/technical_colors.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavolune {

namespace {

// Default room sides in millimetres, shown in the display unit when the dialog opens.
constexpr double kDefaultLengthMm = 8000;
constexpr double kDefaultWidthMm = 6000;
constexpr double kDefaultHeightMm = 3500;

} // namespace

ProjectEditor::ProjectEditor(MeasureUnit unit, const Strings &strings, QWidget *parent)
    : QDialog(parent)
    , m_unit(unit)
{
    const auto label = [&strings](const char *key) {
        return strings(QString::fromLatin1(key));
    };
    setObjectName(QStringLiteral("projectEditor"));
    setWindowTitle(label("newProject"));
    setAccessibleName(label("newProject"));
    setFixedWidth(kWidth);
    // The refusal text is built once for this unit and reused on every refused save.
    m_errorText = roomFormRefusal(strings, unit);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // A short window scrolls the fields; the title and the actions stay in view.
    auto *title = new QLabel(label("newProject"), this);
    setUiFont(title, 22, QFont::DemiBold);
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(24, 22, 24, 12);
    titleRow->addWidget(title);
    outer->addLayout(titleRow);

    // Only the fields scroll; the title row above and the actions row below stay outside the
    // scroll area.
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab and clicks go to the fields; the area follows the focus but never takes it.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget;
    body->setProperty("tavRole", QStringLiteral("scrollContent"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 4, 24, 8);
    column->setSpacing(10);

    // The object name is the key plus "Field", e.g. "projectName" gives "projectNameField".
    const auto field = [&](const char *key) {
        auto *f = new FloatingLabelField(label(key), body);
        f->setObjectName(QString::fromLatin1(key) + QStringLiteral("Field"));
        return f;
    };
    m_name = field("projectName");
    m_reference = field("reference");
    m_site = field("site");
    m_author = field("author");
    m_revision = field("revision");
    m_roomName = field("roomName");
    m_revision->setText(QStringLiteral("A"));
    for (FloatingLabelField *f : {m_name, m_reference, m_site, m_author, m_revision, m_roomName})
        column->addWidget(f);

    // The layout adds its own spacing of 10 after this, so 12 - 10 = 2 extra makes a 12-pixel gap.
    column->addSpacing(12 - column->spacing());
    m_caption = new QLabel(label("roomDimensions") + QStringLiteral(" · ") + symbol(unit), body);
    setUiFont(m_caption, 12);
    m_caption->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg(TechnicalColors::forBackground(body->palette().color(QPalette::Window))
                     .caption.name()));
    column->addWidget(m_caption);

    auto *dimensions = new QHBoxLayout;
    dimensions->setSpacing(7);
    m_length = field("length");
    m_width = field("width");
    m_height = field("height");
    // Each shown text is remembered with its exact length, so save can tell an untouched field
    // from an edited one.
    m_shownLength = {readableLength(unit, kDefaultLengthMm), kDefaultLengthMm};
    m_shownWidth = {readableLength(unit, kDefaultWidthMm), kDefaultWidthMm};
    m_shownHeight = {readableLength(unit, kDefaultHeightMm), kDefaultHeightMm};
    m_length->setText(m_shownLength.text);
    m_width->setText(m_shownWidth.text);
    m_height->setText(m_shownHeight.text);
    for (FloatingLabelField *f : {m_length, m_width, m_height}) {
        f->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        dimensions->addWidget(f, 1);
    }
    column->addLayout(dimensions);

    column->addSpacing(18 - column->spacing());
    m_axes = new RoomAxesSelector(strings, body);
    // The selector starts from the member defaults, bottom-left and no swap.
    m_axes->setOriginCorner(m_corner);
    for (OriginCorner corner : {OriginCorner::topLeft, OriginCorner::topRight,
                                OriginCorner::bottomLeft, OriginCorner::bottomRight})
        markAsChoice(m_axes->cornerButton(corner));
    m_axes->setSwapXY(m_swapXY);
    column->addWidget(m_axes);
    // The dialog keeps the choice and pushes it back into the selector, so both always agree.
    connect(m_axes, &RoomAxesSelector::originChanged, this, [this](OriginCorner corner) {
        m_corner = corner;
        m_axes->setOriginCorner(corner);
    });
    connect(m_axes, &RoomAxesSelector::swapChanged, this, [this](bool swapXY) {
        m_swapXY = swapXY;
        m_axes->setSwapXY(swapXY);
    });

    m_error = new QLabel(body);
    m_error->setObjectName(QStringLiteral("projectEditorError"));
    prepareRefusalMessage(m_error);
    column->addSpacing(12 - column->spacing());
    column->addWidget(m_error);
    column->addStretch();
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    // Create is wired to save below; no other signal runs it.
    const DialogActions actions = addDialogActions(this, label("createProject"), label("cancel"));
    m_cancel = actions.cancel;
    m_create = actions.confirm;
    auto *actionsRow = new QHBoxLayout;
    actionsRow->setContentsMargins(24, 12, 24, 20);
    actionsRow->addWidget(actions.box);
    outer->addLayout(actionsRow);
    connect(m_create, &QPushButton::clicked, this, &ProjectEditor::save);

    // The height fits the content but not the parent window. For example, body 700 and title 30
    // give wanted 810; a parent window 600 tall gives room 560, so the height is 560. Without a
    // parent it is 810, and never less than 240.
    const int wanted = body->sizeHint().height() + title->sizeHint().height() + 80;
    const int room = parent && parent->window() ? parent->window()->height() - 40 : wanted;
    resize(kWidth, qMax(240, qMin(wanted, room)));
    m_name->setFocus();
}

void ProjectEditor::save()
{
    ProjectDraftFields fields;
    fields.name = m_name->text();
    fields.reference = m_reference->text();
    fields.site = m_site->text();
    fields.author = m_author->text();
    fields.revision = m_revision->text();
    fields.roomName = m_roomName->text();
    // Dimension texts go through dimensionForDraft so an untouched default is read at full
    // precision, not as its rounded display.
    fields.length = dimensionForDraft(m_unit, m_shownLength, m_length->text());
    fields.width = dimensionForDraft(m_unit, m_shownWidth, m_width->text());
    fields.height = dimensionForDraft(m_unit, m_shownHeight, m_height->text());
    fields.originCorner = m_corner;
    fields.swapXY = m_swapXY;
    // m_draft is overwritten even on failure, so after a refused save draft() is empty.
    m_draft = draftFromFields(fields, m_unit);
    if (m_draft) {
        accept();
        return;
    }
    // The text stays while the user corrects the fields; only a valid confirmation ends it.
    QList<QWidget *> faults;
    // Faults arrive in dialog order and are mapped to their field widgets in that order.
    for (const DraftField fault : draftFaults(fields, m_unit)) {
        switch (fault) {
        case DraftField::name:
            faults.append(m_name);
            break;
        case DraftField::roomName:
            faults.append(m_roomName);
            break;
        case DraftField::length:
            faults.append(m_length);
            break;
        case DraftField::width:
            faults.append(m_width);
            break;
        case DraftField::height:
            faults.append(m_height);
            break;
        }
    }
    // The refusal label and the faulty fields are marked together; the dialog stays open.
    showRefusal(m_error, m_errorText, faults);
}

QFuture<std::optional<ProjectDraft>> ProjectEditor::ask(QWidget *parent, MeasureUnit unit,
                                                        const Strings &strings)
{
    // The dialog is parented to the parent's window, or has no parent when none is given.
    auto *editor = new ProjectEditor(unit, strings, parent ? parent->window() : nullptr);
    editor->setWindowModality(Qt::WindowModal);
    return askDialog(
        editor,
        [editor](int code) {
            // The draft is read from the dialog only on Accepted; any other code answers nothing,
            // the same as the fallback given to askDialog.
            return code == QDialog::Accepted ? editor->draft() : std::optional<ProjectDraft>();
        },
        std::optional<ProjectDraft>());
}

} // namespace tavolune
