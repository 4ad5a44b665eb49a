/*
 * Paints each support row by hand. It draws a rounded tile whose fill follows selection and hover,
 * a focus ring, an outlined badge in the surface colour with an icon for the kind, a chevron on
 * the right, an optional camera mark with a count, and the label over its subtitle, both elided to
 * the width left. tileHeight derives one fixed height from the two fonts and the badge, and
 * sizeHint adds the gap below, so every row has the same size. Everything shown comes from model
 * roles, and the icons go through drawIcon as pixmaps at the device's pixel ratio.
 */
#include "app/workspace/support_row_delegate.h"

#include "app/widgets/ui_fonts.h"
#include "app/workspace/support_list_model.h"
#include "app/workspace/workspace_icons.h"
#include "technical_view/camera_mark.h"

#include <QFontMetrics>
#include <QPainter>

namespace tavolune {

SupportRowDelegate::SupportRowDelegate(const TavolTheme &theme, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_theme(theme)
    , m_labelFont(uiFont(14, QFont::DemiBold))
    , m_subtitleFont(uiFont(12))
{}

int SupportRowDelegate::tileHeight() const
{
    // The text block is the label line, 5 px, then the subtitle line; line heights of 19 and 16
    // give 40, so the tile is 2 * 14 + max(32, 40) = 68.
    const int text = QFontMetrics(m_labelFont).height() + 5 + QFontMetrics(m_subtitleFont).height();
    return 2 * kMargin + qMax(kBadge, text);
}

QSize SupportRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The width is at least 120, and the height includes kGapBelow, while paint fills only
    // tileHeight, so the gap stays unpainted between rows.
    return QSize(qMax(option.rect.width(), 120), tileHeight() + kGapBelow);
}

namespace {

// The rows repaint often (hover, selection, scrolling): their icons come from the process's
// painted icons instead of drawing the vector source each time.
void drawIcon(QPainter &painter, WorkspaceIcon kind, const QColor &color, QPointF at, int side)
{
    // A painter without a device falls back to a ratio of 1.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The pixmap is made at the device ratio so it stays sharp on high-density screens, then drawn
    // into a side-by-side rectangle in logical pixels.
    const QPixmap pixmap = workspaceIcon(kind, color, side).pixmap(QSize(side, side), ratio);
    painter.drawPixmap(QRectF(at, QSizeF(side, side)), pixmap, QRectF(pixmap.rect()));
}

} // namespace

void SupportRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    // Bracketed with restore at the end, since the pen, brush, font and render hint all change
    // below.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The half-pixel offset puts 1 px lines on pixel centres; using tileHeight rather than the
    // option's height leaves the gap strip at the bottom empty.
    const QRectF tile(option.rect.x() + 0.5, option.rect.y() + 0.5, option.rect.width() - 1,
                      tileHeight() - 1);
    const bool selected = index.data(SupportListModel::SelectedRole).toBool();
    const bool hovered = option.state & QStyle::State_MouseOver;
    // Selection wins over hover: a hovered selected row keeps the selected fill.
    QColor background = selected ? m_theme.secondaryContainer() : m_theme.surface;
    if (hovered && !selected)
        background = m_theme.highestSurfaceContainer();
    painter->setPen(Qt::NoPen);
    painter->setBrush(background);
    painter->drawRoundedRect(tile, 8, 8);

    // The keyboard's place in the list, drawn only while the list has the focus.
    if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Active)) {
        QPen ring(m_theme.primary, 2);
        painter->setPen(ring);
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(tile.adjusted(1, 1, -1, -1), 7, 7);
    }

    const QColor color = index.data(SupportListModel::ColorRole).value<QColor>();
    // The badge sits kMargin in from the tile's left edge and is centred vertically.
    const QRectF badge(tile.left() + kMargin, tile.center().y() - kBadge / 2.0, kBadge, kBadge);
    painter->setPen(QPen(color, 1));
    painter->setBrush(Qt::NoBrush);
    // Inset by half a pixel so the 1 px outline stays inside the 32 px badge.
    painter->drawRoundedRect(badge.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    const bool saddle = index.data(SupportListModel::PipeSaddleRole).toBool();
    // An 18 px icon at an offset of 7 centres in the badge: 7 + 18 + 7 = 32.
    drawIcon(*painter, saddle ? WorkspaceIcon::plumbing : WorkspaceIcon::squareOutline, color,
             badge.topLeft() + QPointF(7, 7), 18);

    const qreal chevronSide = 18;
    // The chevron is kMargin in from the right edge and centred vertically.
    const QPointF chevronAt(tile.right() - kMargin - chevronSide,
                            tile.center().y() - chevronSide / 2);
    drawIcon(*painter, WorkspaceIcon::chevronRight, m_theme.mutedOnSurface(), chevronAt,
             int(chevronSide));

    // A support with photos shows a camera before the chevron, with the count from two on.
    qreal textRight = chevronAt.x() - 8;
    if (const int photos = index.data(SupportListModel::PhotoCountRole).toInt(); photos > 0) {
        // One photo gives an empty count of zero width, so only the camera is drawn.
        const QString count = photos > 1 ? QString::number(photos) : QString();
        const qreal countWidth = QFontMetricsF(m_subtitleFont).horizontalAdvance(count);
        // With count width w, the camera spans textRight - w - 16 to textRight - w, and the count
        // is right-aligned in the w + 2 after it.
        const QRectF camera(textRight - countWidth - 16, tile.center().y() - 8, 16, 16);
        paintCameraMark(*painter, camera, m_theme.mutedOnSurface());
        painter->setFont(m_subtitleFont);
        painter->setPen(m_theme.mutedOnSurface());
        painter->drawText(QRectF(camera.right(), camera.top(), countWidth + 2, camera.height()),
                          Qt::AlignRight | Qt::AlignVCenter, count);
        // The text then stops 6 px before the camera.
        textRight = camera.left() - 6;
    }
    const qreal textLeft = badge.right() + 12;
    const qreal textWidth = textRight - textLeft;
    const QFontMetricsF labelMetrics(m_labelFont);
    const QFontMetricsF subtitleMetrics(m_subtitleFont);
    const qreal textHeight = labelMetrics.height() + 5 + subtitleMetrics.height();
    // The label, gap and subtitle block is centred in the tile as a whole.
    const qreal top = tile.center().y() - textHeight / 2;
    painter->setFont(m_labelFont);
    painter->setPen(m_theme.onSurface);
    painter->drawText(
        QRectF(textLeft, top, textWidth, labelMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        labelMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth));
    painter->setFont(m_subtitleFont);
    painter->setPen(m_theme.mutedOnSurface());
    painter->drawText(
        QRectF(textLeft, top + labelMetrics.height() + 5, textWidth, subtitleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        subtitleMetrics.elidedText(index.data(SupportListModel::SubtitleRole).toString(),
                                   Qt::ElideRight, textWidth));
    painter->restore();
}

} // namespace tavolune
