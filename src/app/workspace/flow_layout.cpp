/*
 * Lays out its visible items left to right with a per-item gap, starting a new line when the next
 * item would pass the right edge, and centres each item vertically within its line. doLayout
 * serves both heightForWidth, where it only measures, and setGeometry, where it also places; so
 * the height reported for a width is the height the placement then uses. sizeHint asks for
 * everything on one line, and minimumSize asks only for the largest single item. Items that report
 * themselves empty, such as hidden widgets, take no space and no gap. The layout owns its items
 * and deletes them when it is destroyed.
 */
#include "app/workspace/flow_layout.h"

#include <QWidget>

namespace tavolune {

FlowLayout::FlowLayout(QWidget *parent, int spacing)
    : QLayout(parent)
{
    setSpacing(spacing);
}

FlowLayout::~FlowLayout()
{
    // Deleting a QWidgetItem leaves its widget alone; the widgets stay children of the layout's
    // parent widget.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addWidget(QWidget *widget, int gapBefore)
{
    // Makes the widget a child of the layout's parent widget, as QLayout's own addWidget would.
    addChildWidget(widget);
    m_entries.append({new QWidgetItem(widget), gapBefore});
    // Asks for a fresh layout pass so the new widget gets a place.
    invalidate();
}

void FlowLayout::addItem(QLayoutItem *item)
{
    // Items that arrive through QLayout::addWidget land here and get the layout's spacing as their
    // gap.
    m_entries.append({item, spacing()});
}

int FlowLayout::count() const
{
    return int(m_entries.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries[index].item : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    return m_entries.takeAt(index).item;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    // Items keep their hinted sizes; the layout never stretches them.
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    // The wrapping makes the height depend on the width, so a measuring pass with no height and no
    // placing gives the answer.
    return doLayout(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // Every item can sit on a line of its own, so the largest item alone is the minimum.
    QSize size;
    for (const Entry &entry : m_entries) {
        if (!entry.item->isEmpty())
            size = size.expandedTo(entry.item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // One line of everything: the width the layout would like.
    int width = 0;
    int height = 0;
    bool first = true;
    for (const Entry &entry : m_entries) {
        if (entry.item->isEmpty())
            continue;
        const QSize hint = entry.item->sizeHint();
        width += hint.width() + (first ? 0 : entry.gapBefore);
        height = qMax(height, hint.height());
        first = false;
    }
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(),
                 height + margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}

int FlowLayout::doLayout(const QRect &rect, bool apply) const
{
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    const int lineGap = spacing();
    // Items are centred vertically within their line, so lines are gathered first.
    struct Placed
    {
        QLayoutItem *item;
        QRect geometry;
    };
    QList<Placed> line;
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    auto flush = [&] {
        if (apply) {
            for (const Placed &placed : line) {
                QRect geometry = placed.geometry;
                geometry.moveTop(y + (lineHeight - geometry.height()) / 2);
                placed.item->setGeometry(geometry);
            }
        }
        line.clear();
    };
    for (const Entry &entry : m_entries) {
        if (entry.item->isEmpty())
            continue;
        const QSize hint = entry.item->sizeHint();
        const int gap = line.isEmpty() ? 0 : entry.gapBefore;
        // QRect::right() is x + width - 1, hence the + 1. With an area from 0 to 99, an item 40
        // wide after a gap of 6 at x = 60 ends at 106, past 100, and wraps. An item wider than the
        // area still goes onto an empty line and overflows it.
        if (!line.isEmpty() && x + gap + hint.width() > area.right() + 1) {
            flush();
            y += lineHeight + lineGap;
            x = area.x();
            lineHeight = 0;
        }
        const int left = line.isEmpty() ? x : x + gap;
        line.append({entry.item, QRect(QPoint(left, y), hint)});
        x = left + hint.width();
        lineHeight = qMax(lineHeight, hint.height());
    }
    // Places the last line, which no wrap has flushed.
    flush();
    return y + lineHeight - rect.y() + margins.bottom();
}

} // namespace tavolune
