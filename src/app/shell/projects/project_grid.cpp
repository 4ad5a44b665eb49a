/*
 * Shows the state's projects as cards of a fixed height, laid out by width. ProjectListModel
 * mirrors the state's list and turns each listChanged into per-row repaints or a full reset. On a
 * reset the grid lays itself out again and restores the current card. Card and button geometry
 * comes from cardRect and partRect rather than the view's cells, and indexAt and hit map points
 * back to them. Painting asks the delegate whether previews are still pending, turns the spinner
 * while they are, and reads nearby previews ahead only once the visible ones are done.
 */
#include "app/shell/projects/project_grid.h"

#include "app/shell/projects/project_card_text.h"
#include "app/shell/projects/project_list_state.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace tavolune {

void installProjectGridAccessibility(); // project_grid_accessible.cpp

// Example for a card from x 0 to 399 at top 0: top = 0 + 190 + 1 + (98 - 36) / 2 = 222 and right =
// 389, so the menu button starts at 353 and the save button at 315, with a 2-pixel gap between
// them.
QRect projectCardPartRect(const QRect &card, ProjectCardPart part)
{
    if (part == ProjectCardPart::card)
        return card;
    constexpr int side = ProjectGrid::kButtonSide;
    const int top
        = card.top() + ProjectGrid::kPreviewHeight + 1 + (ProjectGrid::kInfoHeight - side) / 2;
    const int right = card.right() - 10;
    const int x = part == ProjectCardPart::menu ? right - side : right - 2 * side - 2;
    return QRect(x, top, side, side);
}

ProjectListModel::ProjectListModel(ProjectListState *state, QObject *parent)
    : QAbstractListModel(parent)
    , m_state(state)
    , m_rows(state->hasList() ? state->projects().size() : 0)
{
    if (state->hasList())
        m_shown = state->projects();
    // The state replaces its list whole once read; while it reads again it keeps the last one,
    // whose rows and pictures stay as they are. A read that brings back the same projects in the
    // same order changes only the rows whose record changed.
    connect(state, &ProjectListState::listChanged, this, [this] {
        const bool hasList = m_state->hasList();
        const QList<Project> none;
        const QList<Project> &projects = hasList ? m_state->projects() : none;
        // A partial update is possible only while the row count is unchanged; any other change
        // falls through to a reset.
        if (hasList && m_rows == projects.size()) {
            // While the state reads again it keeps its last list, so the rows already shown stay
            // valid.
            if (m_state->listStatus() == ProjectListState::ListStatus::pending)
                return;
            // The state kept the very list these rows show: the store had nothing new.
            if (m_shown.isSharedWith(projects))
                return;
            // Compares ids row by row in order and stops at the first mismatch; any reordering
            // forces a reset.
            bool sameRows = true;
            for (qsizetype row = 0; row < m_rows && sameRows; ++row)
                sameRows = m_shown.at(row).id == projects.at(row).id;
            if (sameRows) {
                for (qsizetype row = 0; row < m_rows; ++row) {
                    // Only rows whose record differs are repainted; the others keep their card and
                    // picture.
                    if (!sameProjectRecord(m_shown.at(row), projects.at(row)))
                        emit dataChanged(index(int(row)), index(int(row)));
                }
                // The new list is kept so that the next comparison, and the isSharedWith test, run
                // against it.
                m_shown = projects;
                return;
            }
        }
        // Covers a list that appears or disappears (no list counts as zero rows), a change of
        // size, and a change of order.
        beginResetModel();
        m_rows = projects.size();
        m_shown = projects;
        endResetModel();
    });
}

int ProjectListModel::rowCount(const QModelIndex &parent) const
{
    // Reads the state directly rather than m_rows; the model is flat, so any valid parent has no
    // children.
    return parent.isValid() || !m_state->hasList() ? 0 : int(m_state->projects().size());
}

const Project *ProjectListModel::projectAt(int row) const
{
    // Returns a pointer into the state's list, which stays good only until the state replaces that
    // list.
    if (row < 0 || row >= rowCount())
        return nullptr;
    return &m_state->projects().at(row);
}

QVariant ProjectListModel::data(const QModelIndex &index, int role) const
{
    const Project *project = projectAt(index.row());
    if (!project)
        return {};
    // Only the name and the subtitle are served; the delegate draws everything else from the
    // project itself.
    switch (role) {
    case Qt::DisplayRole:
        return project->name;
    case Qt::AccessibleDescriptionRole:
        return projectSubtitle(*project);
    default:
        return {};
    }
}

ProjectGrid::ProjectGrid(ProjectListState *state, QWidget *parent)
    : QListView(parent)
    , m_state(state)
    , m_model(new ProjectListModel(state, this))
    , m_delegate(new ProjectCardDelegate(state, this))
    , m_spinner(new QTimer(this))
{
    // Called before the view is built, so that the grid's accessibility is in place from the
    // start.
    installProjectGridAccessibility();
    setObjectName(QStringLiteral("projectGrid"));
    // Icon mode with wrapping and static movement lays out the cells left to right in rows;
    // relayout sets the cell size.
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSpacing(0);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // The shell's column scrolls: every row is shown at its full height.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    // The cards are the surface: the section's page shows between them.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // Height for width lets the enclosing layout ask heightForWidth, and the fixed vertical policy
    // keeps the grid at that height.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setModel(m_model);
    setItemDelegate(m_delegate);

    // At 40 ms the indicators turn about 25 times a second; the timer stops itself at the first
    // tick after nothing is pending.
    m_spinner->setInterval(40);
    connect(m_spinner, &QTimer::timeout, this, [this] {
        if (m_anyPending)
            viewport()->update();
        else
            m_spinner->stop();
    });
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // Read before the reset clears the current index; onListChanged restores it, clamped to
        // the new count.
        m_keptRow = currentRow(); // the place in the list, kept across the read
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, &ProjectGrid::onListChanged);
    connect(state, &ProjectListState::previewsCleared, this, [this] {
        m_delegate->forgetPictures();
        viewport()->update();
    });
    const auto updateCardOf = [this](const QString &id) {
        // Every row is scanned, so each card showing that project is repainted.
        for (int row = 0; row < cardCount(); ++row) {
            if (projectAt(row)->id == id)
                viewport()->update(cardRect(row));
        }
    };
    connect(state, &ProjectListState::previewChanged, this,
            [this, updateCardOf](const QString &id) {
                // The picture is dropped so that the next paint renders the new preview.
                m_delegate->forgetPicture(id);
                updateCardOf(id);
            });
    connect(m_delegate, &ProjectCardDelegate::pictureReady, this, updateCardOf);
    // Lays out the list the state already holds when the grid is built.
    onListChanged();
}

void ProjectGrid::setLook(const Look &look)
{
    m_delegate->setLook(look);
    viewport()->update();
}

QString ProjectGrid::saveText() const
{
    return projectSaveText(m_delegate->look().strings);
}

QString ProjectGrid::actionsText() const
{
    return projectActionsText(m_delegate->look().strings);
}

int ProjectGrid::columns() const
{
    return projectGridColumns(width());
}

QRect ProjectGrid::cardRect(int row) const
{
    const int columnCount = columns();
    const int cardWidth = (width() - (columnCount - 1) * kProjectGridGap) / columnCount;
    const int line = row / columnCount;
    const int column = row % columnCount;
    return QRect(column * (cardWidth + kProjectGridGap), line * (kCardHeight + kProjectGridGap),
                 cardWidth, kCardHeight);
}

QRect ProjectGrid::partRect(int row, Part part) const
{
    return projectCardPartRect(cardRect(row), part);
}

QRect ProjectGrid::visualRect(const QModelIndex &index) const
{
    return index.isValid() ? cardRect(index.row()) : QRect();
}

QModelIndex ProjectGrid::indexAt(const QPoint &point) const
{
    // Points above or left of the grid hit no card.
    if (point.x() < 0 || point.y() < 0)
        return QModelIndex();
    const int columnCount = columns();
    // The column is clamped so that the leftover pixels at the right edge map to the last column
    // and then fail the containment test.
    const int column
        = std::min(point.x() / (cardRect(0).width() + kProjectGridGap), columnCount - 1);
    const int row = point.y() / (kCardHeight + kProjectGridGap) * columnCount + column;
    // Example at width 1200: the point (800, 320) gives column 800 / 405 = 1 and row 320 / 305 * 3
    // + 1 = 4, but card 4 ends at x 793, so the point lies in a gap and gets no index.
    return row < cardCount() && cardRect(row).contains(point) ? m_model->index(row) : QModelIndex();
}

int ProjectGrid::heightForWidth(int width) const
{
    const int count = cardCount();
    if (count == 0)
        return 0;
    const int columnCount = projectGridColumns(width);
    const int rows = (count + columnCount - 1) / columnCount;
    // Example: 5 cards at width 800 make 2 columns and 3 rows, so 3 * 289 + 2 * 16 = 899; there is
    // no gap after the last row.
    return rows * kCardHeight + (rows - 1) * kProjectGridGap;
}

QSize ProjectGrid::sizeHint() const
{
    // The width of 640 is only nominal, since the grid expands; the height follows the current
    // width, taken as at least 1.
    return QSize(640, heightForWidth(qMax(width(), 1)));
}

void ProjectGrid::relayout()
{
    // The view wraps a row whose next cell would reach its right edge: the cells are a little
    // narrower than the cards and gaps they hold, which cardRect places exactly.
    const QSize cell(std::max(1, (width() - 1) / columns()), kCardHeight + kProjectGridGap);
    m_delegate->setCellSize(cell);
    setGridSize(cell);
    // The fixed height makes the whole grid part of the shell's scrolling column.
    setFixedHeight(heightForWidth(width()));
}

void ProjectGrid::updateGeometries()
{
    QListView::updateGeometries();
    // The last row's cell holds a gap below the card that the view's height leaves out; the view
    // itself never scrolls.
    verticalScrollBar()->setRange(0, 0);
    horizontalScrollBar()->setRange(0, 0);
}

void ProjectGrid::onListChanged()
{
    // Press and hover are cleared because the row numbers may now name other projects.
    m_pressed = {-1, Part::card};
    setHover(-1, Part::card);
    // The pictures stay: the state forgets the previews of projects gone or changed, and each
    // picture goes with its preview.
    relayout();
    updateGeometry();
    if (cardCount() > 0) {
        // The current card stays where it was, without scrolling the shell to it.
        const bool autoScrolling = hasAutoScroll();
        setAutoScroll(false);
        // A kept row of -1 (no current card) or one past the new end is clamped: row 7 with 3
        // cards becomes row 2.
        selectionModel()->setCurrentIndex(m_model->index(qBound(0, m_keptRow, cardCount() - 1)),
                                          QItemSelectionModel::ClearAndSelect);
        setAutoScroll(autoScrolling);
    }
    viewport()->update();
    // A changed list changes the accessible name, so assistive tools are told.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void ProjectGrid::resizeEvent(QResizeEvent *event)
{
    // Previews are drawn at the card's size: a new width means new pictures.
    if (event->size().width() != event->oldSize().width())
        m_delegate->forgetPictures();
    QListView::resizeEvent(event);
    // Runs after the base handler so that the cell size follows the new width.
    relayout();
}

std::pair<int, ProjectGrid::Part> ProjectGrid::hit(QPoint point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return {-1, Part::card};
    // The buttons lie inside the card, so they are tested first; a point elsewhere on the card is
    // the card itself.
    for (Part part : {Part::save, Part::menu}) {
        if (partRect(index.row(), part).contains(point))
            return {index.row(), part};
    }
    return {index.row(), Part::card};
}

void ProjectGrid::activate(int row, Part part)
{
    const Project *project = projectAt(row);
    // Rows with no project, including -1 when there is no current card, do nothing.
    if (!project)
        return;
    const Project chosen = *project; // the list may be re-read while the signal runs
    switch (part) {
    case Part::card:
        emit openRequested(chosen);
        break;
    case Part::save:
        emit saveRequested(chosen);
        break;
    case Part::menu:
        showActionsMenu(row);
        break;
    }
}

QMenu *ProjectGrid::showActionsMenu(int row)
{
    const Project *project = projectAt(row);
    if (!project)
        return nullptr;
    // The menu is owned by the grid and freed when closed; each action captures its own copy of
    // the project.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("projectActionsMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setTitle(actionsText());
    menu->setAccessibleName(actionsText());
    QAction *remove = menu->addAction(m_delegate->look().strings(QStringLiteral("delete")));
    remove->setObjectName(QStringLiteral("deleteProjectAction"));
    connect(remove, &QAction::triggered, this,
            [this, chosen = *project] { emit deleteRequested(chosen); });
    // After the delete entry, which the keys already reach as the first one.
    QAction *report = menu->addAction(m_delegate->look().strings(QStringLiteral("projectReport")));
    report->setObjectName(QStringLiteral("projectReportAction"));
    connect(report, &QAction::triggered, this,
            [this, chosen = *project] { emit reportRequested(chosen); });
    // The menu opens at the bottom-left corner of the card's menu button, in screen coordinates.
    menu->popup(viewport()->mapToGlobal(partRect(row, Part::menu).bottomLeft()));
    return menu;
}

void ProjectGrid::setCurrentRow(int row)
{
    // Clamping stops the arrows at the ends: Down from row 4 with 3 columns and 6 cards gives 7,
    // which becomes 5. With no cards nothing happens.
    if (cardCount() > 0)
        setCurrentIndex(m_model->index(qBound(0, row, cardCount() - 1)));
}

void ProjectGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    // The focus ring is drawn just outside the card.
    for (const QModelIndex &index : {previous, current}) {
        // Both cards are repainted, 4 pixels wider on each side, so that the old ring is erased
        // and the new one drawn.
        if (index.isValid())
            viewport()->update(cardRect(index.row()).adjusted(-4, -4, 4, 4));
    }
}

void ProjectGrid::scrollTo(const QModelIndex &index, ScrollHint)
{
    if (!index.isValid())
        return;
    // Uses the nearest enclosing scroll area; with none, nothing scrolls.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            const QRect card = cardRect(index.row());
            const QPoint centre = viewport()->mapTo(scroll->widget(), card.center());
            // The margins are half the card plus 8 pixels around its centre, so the whole card and
            // 8 pixels around it come into view.
            scroll->ensureVisible(centre.x(), centre.y(), card.width() / 2 + 8,
                                  card.height() / 2 + 8);
            return;
        }
    }
}

void ProjectGrid::setHover(int row, Part part)
{
    // Moves within the same part repaint nothing.
    if (row == m_hovered && part == m_hoveredPart)
        return;
    // The old card is repainted so that its hover look goes away.
    if (m_hovered >= 0)
        viewport()->update(cardRect(m_hovered));
    m_hovered = row;
    m_hoveredPart = part;
    m_delegate->setHover(row, part);
    if (row >= 0)
        viewport()->update(cardRect(row));
    // The pointing hand shows over any part of a card, not only its buttons.
    viewport()->setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ProjectGrid::mousePressEvent(QMouseEvent *event)
{
    QListView::mousePressEvent(event); // the card under the pointer becomes the current one
    // Only a left press is recorded as the start of a click.
    if (event->button() == Qt::LeftButton)
        m_pressed = hit(event->position().toPoint());
}

void ProjectGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const auto released = hit(event->position().toPoint());
    // The press is cleared on every left release, so a later release without a press activates
    // nothing.
    const auto pressed = std::exchange(m_pressed, {-1, Part::card});
    // Press and release must hit the same row and part: a press on the save button released on the
    // card body does nothing.
    if (released.first >= 0 && released == pressed)
        activate(released.first, released.second);
}

void ProjectGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A second click is a click: it does what the first one did.
    mousePressEvent(event);
}

void ProjectGrid::mouseMoveEvent(QMouseEvent *event)
{
    // The view's own handling would drag the current card along under a held button.
    const auto [row, part] = hit(event->position().toPoint());
    setHover(row, part);
}

bool ProjectGrid::viewportEvent(QEvent *event)
{
    // Leaving the viewport clears the hover and brings back the arrow cursor.
    if (event->type() == QEvent::Leave)
        setHover(-1, Part::card);
    return QListView::viewportEvent(event);
}

void ProjectGrid::keyPressEvent(QKeyEvent *event)
{
    // With no current card, row is -1: Right then goes to the first card, and Enter and Delete do
    // nothing.
    const int row = currentRow();
    switch (event->key()) {
    // Rows are in reading order, so Left and Right cross from one line to the next and Up and Down
    // move by a whole line of columns.
    case Qt::Key_Left:
        setCurrentRow(row - 1);
        return;
    case Qt::Key_Right:
        setCurrentRow(row + 1);
        return;
    case Qt::Key_Up:
        setCurrentRow(row - columns());
        return;
    case Qt::Key_Down:
        setCurrentRow(row + columns());
        return;
    case Qt::Key_Home:
        setCurrentRow(0);
        return;
    case Qt::Key_End:
        setCurrentRow(cardCount() - 1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        activate(row, Part::card);
        return;
    case Qt::Key_Delete:
        if (const Project *project = projectAt(row))
            emit deleteRequested(*project);
        return;
    case Qt::Key_Menu:
        showActionsMenu(row);
        return;
    default:
        break;
    }
    // Matches the platform's standard save shortcut.
    if (event->matches(QKeySequence::Save)) {
        activate(row, Part::save);
        return;
    }
    // Shift must be the only modifier.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        showActionsMenu(row);
        return;
    }
    QListView::keyPressEvent(event);
}

void ProjectGrid::contextMenuEvent(QContextMenuEvent *event)
{
    // A mouse request uses the card under the pointer and a keyboard request the current card;
    // with no card no menu opens.
    const int row
        = event->reason() == QContextMenuEvent::Mouse ? hit(event->pos()).first : currentRow();
    if (row >= 0) {
        setCurrentRow(row);
        showActionsMenu(row);
    }
}

void ProjectGrid::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    // Focus from the keyboard brings the current card into view; a click leaves the scroll where
    // it is.
    if (event->reason() != Qt::MouseFocusReason)
        scrollTo(currentIndex());
}

void ProjectGrid::requestNearbyPreviews()
{
    // Read-ahead waits until the list is read.
    if (m_state->listStatus() != ProjectListState::ListStatus::ready)
        return;
    // The cards on screen and one screenful around them: their previews are read ahead so that
    // scrolling finds them ready.
    const QRect seen = viewport()->visibleRegion().boundingRect();
    if (seen.isEmpty())
        return;
    // Example: a visible band from y 300 to 899 widens to -300 to 1499, one band height above and
    // one below.
    const QRect near = seen.adjusted(0, -seen.height(), 0, seen.height());
    for (int row = 0; row < cardCount(); ++row) {
        if (cardRect(row).intersects(near))
            m_state->projectPreview(*projectAt(row));
    }
}

bool ProjectGrid::visiblePreviewsReady() const
{
    const QRect seen = viewport()->visibleRegion().boundingRect();
    for (int row = 0; row < cardCount(); ++row) {
        if (!cardRect(row).intersects(seen))
            continue;
        const Project &project = *projectAt(row);
        const ProjectListState::Preview *preview = m_state->cachedPreview(project.id);
        // A card is not ready while its preview is unknown or pending, or while it has a room but
        // no picture yet; a preview without a room counts as ready without a picture.
        if (!preview || preview->pending || (preview->room && !m_delegate->hasPicture(project.id)))
            return false;
    }
    return true;
}

void ProjectGrid::paintEvent(QPaintEvent *event)
{
    // The first call clears the flag left by earlier paints, so that the second one reflects only
    // this paint.
    m_delegate->takePending();
    QListView::paintEvent(event);
    m_anyPending = m_delegate->takePending();
    // Reading ahead waits until the cards on screen are done: the store answers one request
    // at a time, and the cards the user sees come first.
    if (!m_anyPending)
        requestNearbyPreviews();
    else if (!m_spinner->isActive())
        m_spinner->start();
}

} // namespace tavolune
