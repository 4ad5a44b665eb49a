#pragma once

#include "app/theme/tavol_theme.h"

#include <QStyledItemDelegate>

namespace tavolune {

// Paints one support row: a rounded tile (selected or plain), the surface-coloured kind badge,
// the label over its surface line, and a chevron. Every row has the same height, so the view
// lays out thousands of rows without asking each one.
class SupportRowDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SupportRowDelegate)

public:
    static constexpr int kGapBelow = 8;
    static constexpr int kMargin = 14;
    static constexpr int kBadge = 32;

    explicit SupportRowDelegate(const TavolTheme &theme, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Height of one tile, without the gap below it.
    int tileHeight() const;

private:
    TavolTheme m_theme;
    QFont m_labelFont;
    QFont m_subtitleFont;
};

} // namespace tavolune
