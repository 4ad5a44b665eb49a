#include "app/widgets/segmented_selector.h"

#include "app/widgets/choice_button.h"
#include "app/widgets/ui_fonts.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

namespace tavolune {

SegmentedSelector::SegmentedSelector(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_group(new QButtonGroup(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
    m_layout->addStretch();
    m_group->setExclusive(false);
    // A click leaves the shown state alone (see ChoiceChip); the owner decides.
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedSelector::chosen);
}

QToolButton *SegmentedSelector::addSegment(int id, const QString &text, const QIcon &icon)
{
    auto *button = new ChoiceChip(this);
    button->setText(text);
    button->setCursor(Qt::PointingHandCursor);
    if (!icon.isNull()) {
        button->setIcon(icon);
        button->setIconSize(QSize(16, 16));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    setStyleRole(button, "segment");
    m_group->addButton(button, id);
    m_layout->insertWidget(m_layout->count() - 1, button);
    return button;
}

void SegmentedSelector::setSelected(int id)
{
    m_selected = id;
    for (QAbstractButton *button : m_group->buttons())
        button->setChecked(m_group->id(button) == id);
}

int SegmentedSelector::selected() const
{
    return m_selected;
}

void SegmentedSelector::setChoicesEnabled(bool enabled)
{
    for (QAbstractButton *button : m_group->buttons())
        button->setEnabled(enabled);
}

QToolButton *SegmentedSelector::segment(int id) const
{
    return qobject_cast<QToolButton *>(m_group->button(id));
}

} // namespace tavolune
