#pragma once

#include <QIcon>
#include <QList>
#include <QWidget>

class QHBoxLayout;
class QToolButton;

namespace tavolune {

// A row of mutually exclusive choices. Choosing one emits chosen(id), also for the choice
// already selected; the selection itself only follows setSelected, so the shown choice is
// always the one in force.
class SegmentedSelector final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SegmentedSelector)

public:
    explicit SegmentedSelector(QWidget *parent = nullptr);

    QToolButton *addSegment(int id, const QString &text, const QIcon &icon = QIcon());
    void setSelected(int id);
    int selected() const;
    void setChoicesEnabled(bool enabled);
    QToolButton *segment(int id) const;

signals:
    void chosen(int id);

private:
    QHBoxLayout *m_layout;
    QList<std::pair<int, QToolButton *>> m_segments;
    int m_selected = -1;
};

} // namespace tavolune
