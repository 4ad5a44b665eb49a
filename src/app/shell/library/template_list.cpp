/*
 * Draws the library's templates as a wrapping grid of cards, each with an icon, a name,
 * description lines, an actions button and a rotatable 3D preview. TemplateListModel holds the
 * templates, their precomputed description lines and per-id view angles that survive list resets.
 * TemplateCardDelegate paints each card inside its grid cell and caches one rendered preview per
 * template. TemplateListView sets the column count and cell sizes from its width, turns clicks,
 * drags and keys into rotation, actions menus and edit or delete requests, and lets its parent do
 * the scrolling. Card geometry comes from TemplateCardLayout, which both painting and hit-testing
 * share, so the two always agree.
 */
#include "app/shell/library/template_list.h"

#include "app/shell/library/template_library_state.h"
#include "app/workspace/workspace_icons.h"
#include "l10n/strings.h"
#include "technical_view/plate_3d_painter.h"
#include "technical_view/template_3d_preview.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>

#include <cmath>

namespace tavolune {
namespace {

// Starting view angles in radians, used for any template that has not been turned or has been
// reset.
constexpr double kInitialAlpha = -0.56;
constexpr double kInitialBeta = 0.24;
constexpr int kPadding = 16;

// Brings an angle into [0, 2π). For example, −0.56 gives fmod −0.56, plus 2π is about 5.723. The
// final check maps a sum that rounds up to exactly 2π back to 0.
double wrapped(double angle)
{
    const double turn = 2 * M_PI;
    double value = std::fmod(angle, turn);
    if (value < 0)
        value += turn;
    return value >= turn ? 0.0 : value;
}

// Everything the preview picture depends on, so a changed template or turn renders it again.
QString previewKey(const SupportTemplate &t, double alpha, double beta, QSize size, qreal ratio)
{
    // Angles use 17 significant digits, so even the smallest drag yields a new key. The size and
    // device pixel ratio are included, so a resize or a move to another screen renders again.
    return QStringLiteral("%1/%2/%3/%4/%5/%6/%7/%8/%9/%10/%11/%12/%13x%14@%15")
        .arg(t.lengthMm)
        .arg(t.widthMm)
        .arg(t.thicknessMm)
        .arg(t.holeCount)
        .arg(t.holeDiameterMm)
        .arg(t.spacingXmm)
        .arg(t.spacingYmm)
        .arg(int(t.kind))
        .arg(t.supportHeightMm)
        .arg(t.pipeDiameterMm)
        .arg(alpha, 0, 'g', 17)
        .arg(beta, 0, 'g', 17)
        .arg(size.width())
        .arg(size.height())
        .arg(ratio);
}

} // namespace

// All rectangles are relative to the card's top-left corner. For a 320-wide card the actions
// button sits at x 272, so the name gets 272 − 8 − 56 = 208 px and the description 320 − 16 − 56 =
// 248 px.
TemplateCardLayout::TemplateCardLayout(int width)
{
    icon = QRect(kPadding, kPadding, 28, 28);
    actions = QRect(width - kPadding - 32, 12, 32, 32);
    name = QRect(56, kPadding, actions.left() - 8 - 56, 20);
    description = QRect(56, 44, width - kPadding - 56, 32);
    previewTitle = QRect(kPadding, 82, width - 2 * kPadding - 28, 24);
    reset = QRect(width - kPadding - 24, 82, 24, 24);
    box = QRect(kPadding, 108, width - 2 * kPadding, kPreviewHeight);
    // QRect::bottom is top + height − 1, so the + 1 puts the hint 6 px below the preview box's
    // last row.
    hint = QRect(kPadding, box.bottom() + 1 + 6, width - 2 * kPadding, 16);
}

TemplateListModel::TemplateListModel(QObject *parent)
    : QAbstractListModel(parent)
{}

// The descriptions are built once per reset, in the given unit and strings, so painting only reads
// them. m_angles is not cleared, so rotations survive a refresh for templates that keep their id.
void TemplateListModel::setTemplates(const QList<SupportTemplate> &templates, MeasureUnit unit,
                                     const Strings &strings)
{
    beginResetModel();
    m_templates = templates;
    m_descriptions.clear();
    for (const SupportTemplate &t : templates)
        m_descriptions.append(TemplateLibraryState::describe(t, unit, strings));
    endResetModel();
}

int TemplateListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_templates.size());
}

TemplateListModel::Angles TemplateListModel::anglesOf(int row) const
{
    // A template with no stored entry reports the initial angles.
    return m_angles.value(m_templates.at(row).id, Angles{kInitialAlpha, kInitialBeta});
}

QVariant TemplateListModel::data(const QModelIndex &index, int role) const
{
    // Rows past the end give an empty QVariant rather than reading out of range.
    if (!index.isValid() || index.row() >= m_templates.size())
        return {};
    const SupportTemplate &t = m_templates.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return t.name;
    case Qt::AccessibleTextRole:
        // Screen readers get the name and all description lines joined by commas. The tooltip and
        // DescriptionRole use newlines, which the painter splits back into lines.
        return QString(t.name + QStringLiteral(", ")
                       + m_descriptions.at(index.row()).join(QStringLiteral(", ")));
    case Qt::ToolTipRole:
    case DescriptionRole:
        return m_descriptions.at(index.row()).join(QLatin1Char('\n'));
    case TemplateRole:
        return QVariant::fromValue(t);
    case AlphaRole:
        return anglesOf(index.row()).alpha;
    case BetaRole:
        return anglesOf(index.row()).beta;
    default:
        return {};
    }
}

// A drag turns 0.01 rad per pixel. Moving down 50 px lowers alpha by 0.5, and moving right raises
// beta. Both angles are wrapped into [0, 2π).
void TemplateListModel::rotate(int row, QPointF delta)
{
    Angles angles = anglesOf(row);
    angles.alpha = wrapped(angles.alpha - 0.01 * delta.y());
    angles.beta = wrapped(angles.beta + 0.01 * delta.x());
    m_angles.insert(m_templates.at(row).id, angles);
    // Only the two angle roles change. The view's dataChanged handler repaints the whole card, and
    // the delegate renders a new preview because the cache key changes.
    emit dataChanged(index(row), index(row), {AlphaRole, BetaRole});
}

void TemplateListModel::resetRotation(int row)
{
    // Removing the entry sends the row back to the initial angles through anglesOf.
    m_angles.remove(m_templates.at(row).id);
    emit dataChanged(index(row), index(row), {AlphaRole, BetaRole});
}

TemplateCardDelegate::TemplateCardDelegate(const TavolTheme &theme, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_theme(theme)
{}

// Every cell has the grid's cell width and one card height plus gap. The cell is narrower than
// card plus gap, and cardIn makes up the difference.
QSize TemplateCardDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {m_cellWidth, TemplateCardLayout::kHeight + TemplateCardLayout::kGap};
}

void TemplateCardDelegate::setGrid(int columns, int cellWidth, int cardWidth)
{
    m_columns = columns;
    m_cellWidth = cellWidth;
    m_cardWidth = cardWidth;
}

// Picks the column from the cell's x, rounded to the nearest cell. For example, with 365-wide
// cells a cell at x 730 gives (730 + 182) / 365 = 2, and its card is shifted right by 2 × (card
// width + kGap − 365).
QRect TemplateCardDelegate::cardIn(const QRect &cell) const
{
    // Cells are a little narrower than card plus gap (the view wraps a row that would touch its
    // right edge), so each column's card sits further into its cell than the one before.
    const int column = m_cellWidth > 0 ? (cell.x() + m_cellWidth / 2) / m_cellWidth : 0;
    const int inset = column * (m_cardWidth + TemplateCardLayout::kGap - m_cellWidth);
    return QRect(cell.x() + inset, cell.y(), m_cardWidth, TemplateCardLayout::kHeight);
}

// Previews are cached by template id, one image each. A cached image is reused only if its key
// still matches, and otherwise it is rendered again and replaces the old entry.
QImage TemplateCardDelegate::previewImage(const QModelIndex &index, QSize size, qreal ratio) const
{
    const SupportTemplate t = index.data(TemplateListModel::TemplateRole).value<SupportTemplate>();
    const double alpha = index.data(TemplateListModel::AlphaRole).toDouble();
    const double beta = index.data(TemplateListModel::BetaRole).toDouble();
    const QString key = previewKey(t, alpha, beta, size, ratio);
    const auto found = m_previews.constFind(t.id);
    if (found != m_previews.constEnd() && found->first == key)
        return found->second;
    // The image is allocated at device pixels and tagged with the ratio, so it stays sharp on
    // high-density screens while being placed in logical coordinates.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(template3DBoxColors(m_theme.surface).background);
    QPainter painter(&image);
    Plate3DPainter(t, alpha, beta).paint(painter, QSizeF(size));
    painter.end();
    // Counts actual renders, as opposed to cache hits.
    ++m_rendered;
    m_previews.insert(t.id, {key, image});
    return image;
}

void TemplateCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    // The string table is taken from the widget being painted, so the preview title and hint
    // follow its language.
    const Strings strings = Strings::of(option.widget);
    const QRect card = cardIn(option.rect);
    const TemplateCardLayout layout(m_cardWidth);
    const auto at = [&card](const QRect &r) {
        return r.translated(card.topLeft());
    };
    const bool focused = option.state & QStyle::State_HasFocus;
    const bool hovered = option.state & QStyle::State_MouseOver;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    // The half-pixel inset puts the 1 px outline on pixel centres inside the card, so it is
    // neither blurred nor cut at the card's edge.
    panel.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter->fillPath(panel, hovered ? m_theme.highestSurfaceContainer() : m_theme.surface);
    // A focused card gets a 2 px ring in the primary colour, and any other card a 1 px outline.
    painter->setPen(QPen(focused ? m_theme.primary : m_theme.outline, focused ? 2 : 1));
    painter->drawPath(panel);

    const SupportTemplate t = index.data(TemplateListModel::TemplateRole).value<SupportTemplate>();
    painter->save();
    painter->translate(at(layout.icon).topLeft());
    // Plates use the square outline icon. Every other kind uses the plumbing icon.
    paintWorkspaceIcon(*painter,
                       t.kind == SupportKind::plate ? WorkspaceIcon::squareOutline
                                                    : WorkspaceIcon::plumbing,
                       m_theme.onSurface, layout.icon.width());
    painter->restore();

    QFont nameFont = option.font;
    nameFont.setPixelSize(15);
    nameFont.setWeight(QFont::DemiBold);
    painter->setFont(nameFont);
    painter->setPen(m_theme.onSurface);
    // The name is elided to the room left of the actions button.
    painter->drawText(
        at(layout.name), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(nameFont).elidedText(t.name, Qt::ElideRight, layout.name.width()));
    QFont small = option.font;
    small.setPixelSize(12);
    painter->setFont(small);
    painter->setPen(m_theme.mutedOnSurface());
    // Each description line is drawn 16 px below the last. Two lines fill the 32-high description
    // area, and longer lines are elided.
    const QStringList lines
        = index.data(TemplateListModel::DescriptionRole).toString().split(QLatin1Char('\n'));
    QRect line = at(layout.description);
    line.setHeight(16);
    for (const QString &text : lines) {
        painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(small).elidedText(text, Qt::ElideRight, line.width()));
        line.translate(0, 16);
    }

    // The actions button: three dots.
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_theme.onSurface);
    const QPointF dots = QRectF(at(layout.actions)).center();
    for (const int dx : {-6, 0, 6})
        painter->drawEllipse(dots + QPointF(dx, 0), 1.8, 1.8);

    painter->setFont(small);
    painter->setPen(m_theme.mutedOnSurface());
    painter->drawText(at(layout.previewTitle), Qt::AlignLeft | Qt::AlignVCenter,
                      strings(QStringLiteral("preview3d")));
    // Without a widget there is no style to ask, and a null icon paints nothing.
    const QIcon reset
        = option.widget ? option.widget->style()->standardIcon(QStyle::SP_BrowserReload) : QIcon();
    reset.paint(painter, at(layout.reset).adjusted(3, 3, -3, -3));

    const QRect box = at(layout.box);
    // The preview is rendered at the target device's pixel ratio, and 1 when the painter has no
    // device.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter->save();
    // The image is clipped to the rounded box, then the border is drawn over the clipped edge.
    painter->setClipPath(rounded);
    painter->drawImage(box.topLeft(), previewImage(index, box.size(), ratio));
    painter->restore();
    painter->setPen(QPen(template3DBoxColors(m_theme.surface).border, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(rounded);

    QFont hintFont = option.font;
    hintFont.setPixelSize(11);
    painter->setFont(hintFont);
    painter->setPen(m_theme.mutedOnSurface());
    painter->drawText(at(layout.hint), Qt::AlignLeft | Qt::AlignVCenter,
                      strings(QStringLiteral("dragToRotatePart")));
    painter->restore();
}

// The list sits in wrapping icon mode with static movement and re-lays itself out on resize.
// Together with the fixed grid size set in relayout, this makes a grid of same-sized cards.
TemplateListView::TemplateListView(const TavolTheme &theme, QWidget *parent)
    : QListView(parent)
    , m_model(new TemplateListModel(this))
    , m_delegate(new TemplateCardDelegate(theme, this))
{
    installTemplateListAccessibility();
    setObjectName(QStringLiteral("templateList"));
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setWrapping(true);
    setFlow(QListView::LeftToRight);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(24);
    setFrameShape(QFrame::NoFrame);
    // Mouse tracking and hover on the viewport give the move events for the hand cursor and the
    // State_MouseOver used for the hover tint.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setSpacing(0);
    setModel(m_model);
    setItemDelegate(m_delegate);
    setAccessibleName(Strings::of(parent)(QStringLiteral("library")));
    // The cards are the surface: the section's page shows between them.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // A card is drawn a little beyond its cell: repaint the whole card when its preview turns.
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to) {
                for (int row = from.row(); row <= to.row(); ++row)
                    viewport()->update(cardRect(row));
            });
    // After a reset with rows and no current item, row 0 becomes current, so keyboard keys have a
    // card to act on at once.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_model->rowCount() > 0 && !currentIndex().isValid())
            setCurrentIndex(m_model->index(0));
    });
}

// Sets columns and sizes from the viewport width. For example, at 1100 px there are 3 columns, the
// card width is (1100 − 2 × kGap) / 3, and the cell width is (1100 − 4) / 3 = 365. The 4 px taken
// off keeps the last cell from reaching the right edge, which would make the view wrap it.
void TemplateListView::relayout()
{
    const int width = viewport()->width();
    const int columns = TemplateLibraryState::columnsFor(width);
    const bool changed = columns != m_columns;
    m_columns = columns;
    m_cardWidth = std::max(1, (width - (m_columns - 1) * TemplateCardLayout::kGap) / m_columns);
    const int cellWidth = std::max(1, (width - 4) / m_columns);
    m_delegate->setGrid(m_columns, cellWidth, m_cardWidth);
    setGridSize(QSize(cellWidth, TemplateCardLayout::kHeight + TemplateCardLayout::kGap));
    // The signal fires only when the column count changes, which is when the section must work out
    // its fixed height again.
    if (changed)
        emit columnsChanged(m_columns);
}

void TemplateListView::resizeEvent(QResizeEvent *event)
{
    // The grid is set before the base handler lays out the items, so they are placed with the new
    // cell size.
    relayout();
    QListView::resizeEvent(event);
}

QRect TemplateListView::cardRect(int row) const
{
    // The card rect is the item's visual rect in viewport coordinates, shifted by the delegate's
    // inset.
    return m_delegate->cardIn(visualRect(m_model->index(row)));
}

void TemplateListView::openActions(int row)
{
    // Rows out of range are ignored.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const Strings strings = Strings::of(this);
    auto *menu = new QMenu(this);
    // Each menu deletes itself on close, so repeated openings do not pile up menus.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(strings(QStringLiteral("templateActions")));
    menu->addAction(strings(QStringLiteral("edit")), this,
                    [this, row] { emit editRequested(row); });
    menu->addAction(strings(QStringLiteral("delete")), this,
                    [this, row] { emit deleteRequested(row); });
    const QRect card = cardRect(row);
    const TemplateCardLayout layout(m_cardWidth);
    // The menu opens at the bottom-left corner of the card's actions button, in screen
    // coordinates.
    menu->popup(viewport()->mapToGlobal(layout.actions.translated(card.topLeft()).bottomLeft()));
}

void TemplateListView::mousePressEvent(QMouseEvent *event)
{
    // A left click first makes the card current, which also scrolls it into view in the section.
    // The click is then tested against the actions button, the reset button and the preview box,
    // in that order. Any hit consumes the click, and everything else goes to QListView.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        setCurrentIndex(index);
        // The press point is made relative to the card, so the layout's rectangles can be tested
        // directly.
        const QPoint local = event->position().toPoint() - cardRect(index.row()).topLeft();
        const TemplateCardLayout layout(m_cardWidth);
        if (layout.actions.contains(local)) {
            openActions(index.row());
            return;
        }
        if (layout.reset.contains(local)) {
            m_model->resetRotation(index.row());
            return;
        }
        if (layout.box.contains(local)) {
            // Starts a rotation drag on this row. The last point is kept so each move adds only
            // its own delta.
            m_dragRow = index.row();
            m_lastPoint = event->position();
            viewport()->setCursor(Qt::ClosedHandCursor);
            return;
        }
    }
    QListView::mousePressEvent(event);
}

void TemplateListView::mouseMoveEvent(QMouseEvent *event)
{
    // While a drag is running, every move with the left button down turns the dragged row, even
    // when the pointer has left its box or card.
    if (m_dragRow >= 0 && (event->buttons() & Qt::LeftButton)) {
        m_model->rotate(m_dragRow, event->position() - m_lastPoint);
        m_lastPoint = event->position();
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool overBox
        = index.isValid()
          && TemplateCardLayout(m_cardWidth)
                 .box.contains(event->position().toPoint() - cardRect(index.row()).topLeft());
    // Outside a drag, the cursor shows an open hand over any card's preview box and an arrow
    // elsewhere.
    viewport()->setCursor(overBox ? Qt::OpenHandCursor : Qt::ArrowCursor);
    QListView::mouseMoveEvent(event);
}

void TemplateListView::mouseReleaseEvent(QMouseEvent *event)
{
    // Ending a drag consumes the release, so QListView never sees a release for a press it did not
    // receive.
    if (m_dragRow >= 0) {
        m_dragRow = -1;
        viewport()->setCursor(Qt::OpenHandCursor);
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void TemplateListView::keyPressEvent(QKeyEvent *event)
{
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
    if (row >= 0) {
        // Return and Enter request edit, Delete requests delete, and the Menu key opens the
        // actions menu on the current card. Other keys, such as the arrows, go to QListView's
        // navigation.
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit editRequested(row);
            return;
        case Qt::Key_Delete:
            emit deleteRequested(row);
            return;
        case Qt::Key_Menu:
            openActions(row);
            return;
        default:
            break;
        }
    }
    QListView::keyPressEvent(event);
}

void TemplateListView::contextMenuEvent(QContextMenuEvent *event)
{
    // A mouse-opened context menu acts on the card under the pointer. A keyboard-opened one acts
    // on the current card. With no card at either place, no menu opens.
    const QModelIndex index
        = event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    if (index.isValid())
        openActions(index.row());
}

} // namespace tavolune
