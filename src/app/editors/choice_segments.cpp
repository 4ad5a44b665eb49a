/*
 * A row of checkable tool buttons kept as (id, button) pairs. Their check marks are set only by
 * setSelected, and a click only reports its id through chosen, so the owner decides which segment
 * is shown.
 */
#include "app/editors/choice_segments.h"

#include "app/widgets/ui_fonts.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QToolButton>

namespace tavolune {

ChoiceSegments::ChoiceSegments(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
    m_layout->addStretch();
}

QToolButton *ChoiceSegments::addSegment(int id, const QString &text)
{
    auto *button = new QToolButton(this);
    button->setText(text);
    button->setCheckable(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setCursor(Qt::PointingHandCursor);
    setStyleRole(button, "segment");
    // The chosen segment is drawn in semibold: room for that text whichever is chosen.
    QFont bold = button->font();
    bold.setWeight(QFont::DemiBold);
    // The minimum width is the semibold width of the text plus 40 pixels.
    const int padding = 2 * 16 + 2 * 2 + 4;
    button->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(text) + padding);
    connect(button, &QToolButton::clicked, this, [this, id] {
        // A click toggles the button; the owner decides what is shown.
        setSelected(m_selected);
        emit chosen(id);
    });
    m_segments.append({id, button});
    // Each button is inserted before the trailing stretch, so the buttons stay packed at the left
    // in the order they were added.
    m_layout->insertWidget(m_layout->count() - 1, button);
    return button;
}

void ChoiceSegments::setSelected(int id)
{
    // An id that no segment has leaves every button unchecked.
    m_selected = id;
    for (const auto &[segmentId, button] : m_segments)
        button->setChecked(segmentId == id);
}

// Returns the first button with that id, or nullptr when no segment has it.
QToolButton *ChoiceSegments::segment(int id) const
{
    for (const auto &[segmentId, button] : m_segments)
        if (segmentId == id)
            return button;
    return nullptr;
}

} // namespace tavolune
