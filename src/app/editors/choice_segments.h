#pragma once

#include <QWidget>

class QHBoxLayout;
class QToolButton;

namespace tavolune {

// A row of mutually exclusive choices in which every choice is its own stop in the Tab order.
// (Buttons kept in a QButtonGroup lose their Tab stop to the last one focused, which leaves the
// others out of reach of the keyboard.) Choosing one, by click, Space or the accessibility
// interface's press action, emits chosen(id); the shown choice only follows setSelected.
class ChoiceSegments final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChoiceSegments)

public:
    explicit ChoiceSegments(QWidget *parent = nullptr);

    QToolButton *addSegment(int id, const QString &text);
    void setSelected(int id);
    int selected() const { return m_selected; }
    QToolButton *segment(int id) const;

signals:
    void chosen(int id);

private:
    QHBoxLayout *m_layout;
    QList<std::pair<int, QToolButton *>> m_segments;
    int m_selected = -1;
};

} // namespace tavolune
