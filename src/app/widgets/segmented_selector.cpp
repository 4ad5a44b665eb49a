#include "app/widgets/segmented_selector.h"

#include "app/widgets/accessible_roles.h"
#include "app/widgets/choice_button.h"
#include "app/widgets/ui_fonts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QToolButton>

namespace tavolune {

SegmentedSelector::SegmentedSelector(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
    m_layout->addStretch();
    markAsChoiceGroup(this);
}

QToolButton *SegmentedSelector::addSegment(int id, const QString &text, const QIcon &icon)
{
    // Every segment is a Tab stop of its own (no button group, which would keep one stop for
    // all); a click leaves the shown state alone (see ChoiceChip) and the owner decides.
    auto *button = new ChoiceChip(this);
    button->setText(text);
    button->setCursor(Qt::PointingHandCursor);
    if (!icon.isNull()) {
        button->setIcon(icon);
        button->setIconSize(QSize(16, 16));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    setStyleRole(button, "segment");
    connect(button, &QAbstractButton::clicked, this, [this, id, button] {
        // A click does not take the focus (no ring for the pointer), but where the keyboard left
        // it on another segment its ring would mark the segment not chosen as the chosen one.
        const QWidget *focused = QApplication::focusWidget();
        if (focused && focused != button && focused->parentWidget() == this)
            button->setFocus(Qt::MouseFocusReason);
        emit chosen(id);
    });
    m_segments.append({id, button});
    m_layout->insertWidget(m_layout->count() - 1, button);
    return button;
}

void SegmentedSelector::setSelected(int id)
{
    m_selected = id;
    for (const auto &[segmentId, button] : m_segments)
        button->setChecked(segmentId == id);
}

int SegmentedSelector::selected() const
{
    return m_selected;
}

void SegmentedSelector::setChoicesEnabled(bool enabled)
{
    for (const auto &[segmentId, button] : m_segments)
        button->setEnabled(enabled);
}

QToolButton *SegmentedSelector::segment(int id) const
{
    for (const auto &[segmentId, button] : m_segments)
        if (segmentId == id)
            return button;
    return nullptr;
}

} // namespace tavolune
