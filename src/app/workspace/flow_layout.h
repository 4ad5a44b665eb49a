#pragma once

#include <QLayout>
#include <QList>

namespace tavolune {

// Lays its items out in a row that wraps onto further lines when the width runs out. Each item
// may ask for a wider gap before it than the layout's spacing; at the start of a line it has none.
class FlowLayout final : public QLayout
{
public:
    explicit FlowLayout(QWidget *parent = nullptr, int spacing = 8);
    ~FlowLayout() override;

    void addWidget(QWidget *widget, int gapBefore);
    using QLayout::addWidget;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int doLayout(const QRect &rect, bool apply) const;

    struct Entry
    {
        QLayoutItem *item;
        int gapBefore;
    };
    QList<Entry> m_entries;
};

} // namespace tavolune
