/*
 * Builds the rotation frame: a header with the icon, the title and a fixed-width field carrying a
 * degree sign, and under it a slider with a value label. showSupport pushes the state's rotation
 * into the widgets and raises m_syncing around its own setValue, so sliderMoved does not take that
 * value for the user's input. A drag runs in three calls to the state: beginRotationDrag on press,
 * previewSupportRotation for each position while the slider is down, and saveSupportRotation on
 * release. Each save first checks that the selected support is still the one shown.
 */
#include "app/workspace/rotation_editor.h"

#include "app/widgets/ui_fonts.h"
#include "app/workspace/workspace_icons.h"
#include "app/workspace/workspace_state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace tavolune {

RotationEditor::RotationEditor(WorkspaceState *state, const TavolTheme &theme, QWidget *parent)
    : QFrame(parent)
    , m_state(state)
    , m_field(new QLineEdit(this))
    , m_slider(new QSlider(Qt::Horizontal, this))
    , m_value(new QLabel(this))
{
    setObjectName(QStringLiteral("rotationEditor"));
    setStyleRole(this, "rotationFrame");
    const Strings &strings = state->strings();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 10, 8);
    column->setSpacing(6);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    auto *icon = new QLabel(this);
    icon->setPixmap(workspaceIcon(WorkspaceIcon::rotate, theme.primary, 18).pixmap(18, 18));
    header->addWidget(icon);
    const QString title = strings(QStringLiteral("plateRotation"));
    auto *titleLabel = new QLabel(title, this);
    setUiFont(titleLabel, 12, QFont::DemiBold);
    titleLabel->setWordWrap(true); // the inspector is narrow; the title gives way to the field
    header->addWidget(titleLabel, 1);

    auto *fieldBox = new QFrame(this);
    fieldBox->setFixedWidth(78);
    auto *fieldRow = new QHBoxLayout(fieldBox);
    fieldRow->setContentsMargins(0, 0, 0, 0);
    fieldRow->setSpacing(0);
    m_field->setObjectName(QStringLiteral("rotationField"));
    m_field->setAccessibleName(title + QStringLiteral(" (°)"));
    m_field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The right text margin keeps typed digits clear of the degree sign laid over the field.
    m_field->setTextMargins(0, 0, 12, 0);
    fieldRow->addWidget(m_field);
    auto *degree = new QLabel(QStringLiteral("°"), m_field);
    // Clicks on the degree sign go through to the field underneath.
    degree->setAttribute(Qt::WA_TransparentForMouseEvents);
    degree->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    // 78 is the box's fixed width, so the sign sits 16 px in from the field's right edge.
    degree->move(78 - 16, 8);
    header->addWidget(fieldBox);
    column->addLayout(header);

    auto *sliderRow = new QHBoxLayout;
    sliderRow->setSpacing(8);
    m_slider->setObjectName(QStringLiteral("rotationSlider"));
    // Counted in degrees, so that the accessibility interface reads and sets real angles.
    m_slider->setRange(-180, 180);
    // Arrow keys move by 5° and Page Up/Down by 15°.
    m_slider->setSingleStep(kStepDeg);
    m_slider->setPageStep(3 * kStepDeg);
    m_slider->setFocusPolicy(Qt::StrongFocus);
    m_slider->setAccessibleName(title);
    m_slider->setCursor(Qt::PointingHandCursor);
    sliderRow->addWidget(m_slider, 1);
    m_value->setObjectName(QStringLiteral("rotationValue"));
    m_value->setMinimumWidth(40);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setUiFont(m_value, 11);
    sliderRow->addWidget(m_value);
    column->addLayout(sliderRow);

    connect(m_field, &QLineEdit::returnPressed, this, &RotationEditor::saveTyped);
    // The state hears of the drag before any valueChanged arrives with the slider down.
    connect(m_slider, &QSlider::sliderPressed, this, [this] { m_state->beginRotationDrag(); });
    connect(m_slider, &QSlider::valueChanged, this, &RotationEditor::sliderMoved);
    connect(m_slider, &QSlider::sliderReleased, this, &RotationEditor::sliderReleased);
}

void RotationEditor::showSupport(const QString &supportId, double rotationDeg)
{
    // Same support, same rotation and a non-empty field means the user's typing is kept; an empty
    // field is always refilled.
    const bool changed
        = supportId != m_supportId || rotationDeg != m_shownRotation || m_field->text().isEmpty();
    m_supportId = supportId;
    m_shownRotation = rotationDeg;
    if (changed)
        m_field->setText(WorkspaceState::n(rotationDeg));
    // With the slider down the user's drag position is left alone.
    if (!m_slider->isSliderDown()) {
        // Clamped, then rounded to a step: 200 becomes 180, and 37.4 gives 37.4 / 5 = 7.48,
        // rounded to 7, so 35.
        const double clamped = qBound(-180.0, rotationDeg, 180.0);
        // Stops sliderMoved from storing or previewing this programmatic move.
        m_syncing = true;
        m_slider->setValue(int(std::lround(clamped / kStepDeg)) * kStepDeg);
        m_syncing = false;
    }
    // The label shows the rounded rotation, not the stepped slider: 37.4 reads "37°" while the
    // slider sits at 35.
    m_value->setText(
        QString::number(std::lround(m_slider->isSliderDown() ? m_slider->value()
                                                             : qBound(-180.0, rotationDeg, 180.0)))
        + QStringLiteral("°"));
}

void RotationEditor::saveTyped()
{
    const std::optional<SupportPlacement> support = m_state->selected();
    // The field may still hold text for a support that is no longer selected; then nothing is
    // saved.
    if (support && support->id == m_supportId)
        m_state->saveSupportRotationText(*support, m_field->text());
}

void RotationEditor::sliderMoved(int position)
{
    if (m_syncing)
        return;
    // Every position lands on a step of 5°; the correction comes back through this handler.
    const int stepped = int(std::lround(position / double(kStepDeg))) * kStepDeg;
    if (stepped != position) {
        m_slider->setValue(stepped);
        return;
    }
    const double angle = position;
    m_value->setText(QString::number(int(angle)) + QStringLiteral("°"));
    // While dragging, the angle is only previewed; the store comes at release.
    if (m_slider->isSliderDown()) {
        m_state->previewSupportRotation(m_supportId, angle);
        return;
    }
    // Keys and the accessibility interface move the slider without a drag: each move is stored
    // as it comes.
    if (const std::optional<SupportPlacement> support = m_state->selected();
        support && support->id == m_supportId)
        m_state->saveSupportRotation(*support, angle);
}

void RotationEditor::sliderReleased()
{
    // Stores the last slider position, already on a 5° step, once for the whole drag.
    const std::optional<SupportPlacement> support = m_state->selected();
    if (support && support->id == m_supportId)
        m_state->saveSupportRotation(*support, m_slider->value());
}

} // namespace tavolune
