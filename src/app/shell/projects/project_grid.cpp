#include "app/shell/projects/project_grid.h"

#include "app/shell/projects/project_card_text.h"
#include "app/shell/projects/project_list_state.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QToolTip>

namespace tavolune {

void installProjectGridAccessibility(); // project_grid_accessible.cpp

ProjectGrid::ProjectGrid(ProjectListState *state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_spinner(new QTimer(this))
{
    installProjectGridAccessibility();
    setObjectName(QStringLiteral("projectGrid"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_spinner->setInterval(40);
    connect(m_spinner, &QTimer::timeout, this, [this] {
        if (m_anyPending)
            update();
        else
            m_spinner->stop();
    });
    connect(state, &ProjectListState::listChanged, this, &ProjectGrid::onListChanged);
    connect(state, &ProjectListState::previewsCleared, this, [this] {
        forgetPictures();
        update();
    });
    connect(state, &ProjectListState::previewChanged, this, [this](const QString &id) {
        m_images.remove(id);
        m_rendering.remove(id);
        for (int i = 0; i < cardCount(); ++i) {
            if (m_state->projects().at(i).id == id)
                update(cardRect(i));
        }
    });
    onListChanged();
}

void ProjectGrid::setLook(const Look &look)
{
    m_look = look;
    forgetPictures();
    update();
}

int ProjectGrid::cardCount() const
{
    return m_state->hasList() ? int(m_state->projects().size()) : 0;
}

const Project *ProjectGrid::projectAt(int index) const
{
    if (index < 0 || index >= cardCount())
        return nullptr;
    return &m_state->projects().at(index);
}

int ProjectGrid::columns() const
{
    return projectGridColumns(width());
}

QRect ProjectGrid::cardRect(int index) const
{
    const int columnCount = columns();
    const int cardWidth = (width() - (columnCount - 1) * kProjectGridGap) / columnCount;
    const int row = index / columnCount;
    const int column = index % columnCount;
    return QRect(column * (cardWidth + kProjectGridGap), row * (kCardHeight + kProjectGridGap),
                 cardWidth, kCardHeight);
}

QRect ProjectGrid::partRect(int index, Part part) const
{
    const QRect card = cardRect(index);
    if (part == Part::card)
        return card;
    const int top = card.top() + kPreviewHeight + 1 + (kInfoHeight - kButtonSide) / 2;
    const int right = card.right() - 10;
    const int x = part == Part::menu ? right - kButtonSide : right - 2 * kButtonSide - 2;
    return QRect(x, top, kButtonSide, kButtonSide);
}

int ProjectGrid::heightForWidth(int width) const
{
    const int count = cardCount();
    if (count == 0)
        return 0;
    const int rows = (count + projectGridColumns(width) - 1) / projectGridColumns(width);
    return rows * kCardHeight + (rows - 1) * kProjectGridGap;
}

QSize ProjectGrid::sizeHint() const
{
    return QSize(640, heightForWidth(qMax(width(), 1)));
}

void ProjectGrid::updateHeight()
{
    setFixedHeight(heightForWidth(width()));
}

void ProjectGrid::forgetPictures()
{
    m_images.clear();
    m_rendering.clear();
    ++m_pictureGeneration;
}

void ProjectGrid::onListChanged()
{
    forgetPictures();
    m_current = qBound(0, m_current, qMax(0, cardCount() - 1));
    m_hovered = -1;
    updateHeight();
    updateGeometry();
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void ProjectGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Previews are drawn at the card's size: a new width means new pictures.
    if (event->size().width() != event->oldSize().width())
        forgetPictures();
    updateHeight();
}

QString ProjectGrid::saveTooltip() const
{
    return m_look.strings(QStringLiteral("saveOnComputer"));
}

QString ProjectGrid::actionsTooltip() const
{
    return m_look.strings(QStringLiteral("projectActions"));
}

std::pair<int, ProjectGrid::Part> ProjectGrid::hit(QPoint point) const
{
    for (int i = 0; i < cardCount(); ++i) {
        if (!cardRect(i).contains(point))
            continue;
        for (Part part : {Part::save, Part::menu}) {
            if (partRect(i, part).contains(point))
                return {i, part};
        }
        return {i, Part::card};
    }
    return {-1, Part::card};
}

void ProjectGrid::activate(int index, Part part)
{
    const Project *project = projectAt(index);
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
        showActionsMenu(index);
        break;
    }
}

QMenu *ProjectGrid::showActionsMenu(int index)
{
    const Project *project = projectAt(index);
    if (!project)
        return nullptr;
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("projectActionsMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setTitle(actionsTooltip());
    menu->setAccessibleName(actionsTooltip());
    QAction *remove = menu->addAction(m_look.strings(QStringLiteral("delete")));
    remove->setObjectName(QStringLiteral("deleteProjectAction"));
    connect(remove, &QAction::triggered, this,
            [this, chosen = *project] { emit deleteRequested(chosen); });
    menu->popup(mapToGlobal(partRect(index, Part::menu).bottomLeft()));
    return menu;
}

void ProjectGrid::setCurrentIndex(int index)
{
    if (cardCount() == 0)
        return;
    index = qBound(0, index, cardCount() - 1);
    if (index == m_current)
        return;
    update(cardRect(m_current).adjusted(-4, -4, 4, 4));
    m_current = index;
    update(cardRect(m_current).adjusted(-4, -4, 4, 4));
    revealCurrent();
    if (QAccessible::isActive() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(m_current);
        QAccessible::updateAccessibility(&event);
    }
}

void ProjectGrid::revealCurrent()
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            const QRect card = cardRect(m_current);
            const QPoint centre = mapTo(scroll->widget(), card.center());
            scroll->ensureVisible(centre.x(), centre.y(), card.width() / 2 + 8,
                                  card.height() / 2 + 8);
            return;
        }
    }
}

void ProjectGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = hit(event->position().toPoint());
    if (m_pressed.first >= 0)
        setCurrentIndex(m_pressed.first);
}

void ProjectGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const auto released = hit(event->position().toPoint());
    const auto pressed = m_pressed;
    m_pressed = {-1, Part::card};
    if (released.first >= 0 && released == pressed)
        activate(released.first, released.second);
}

void ProjectGrid::mouseMoveEvent(QMouseEvent *event)
{
    const auto [index, part] = hit(event->position().toPoint());
    if (index != m_hovered || part != m_hoveredPart) {
        if (m_hovered >= 0)
            update(cardRect(m_hovered));
        m_hovered = index;
        m_hoveredPart = part;
        if (index >= 0)
            update(cardRect(index));
        setCursor(index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
}

void ProjectGrid::leaveEvent(QEvent *event)
{
    if (m_hovered >= 0)
        update(cardRect(m_hovered));
    m_hovered = -1;
    QWidget::leaveEvent(event);
}

bool ProjectGrid::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const auto [index, part] = hit(help->pos());
        if (index >= 0 && part != Part::card) {
            QToolTip::showText(help->globalPos(),
                               part == Part::save ? saveTooltip() : actionsTooltip(), this,
                               partRect(index, part));
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

void ProjectGrid::keyPressEvent(QKeyEvent *event)
{
    const int columnCount = columns();
    switch (event->key()) {
    case Qt::Key_Left:
        setCurrentIndex(m_current - 1);
        return;
    case Qt::Key_Right:
        setCurrentIndex(m_current + 1);
        return;
    case Qt::Key_Up:
        setCurrentIndex(m_current - columnCount);
        return;
    case Qt::Key_Down:
        setCurrentIndex(m_current + columnCount);
        return;
    case Qt::Key_Home:
        setCurrentIndex(0);
        return;
    case Qt::Key_End:
        setCurrentIndex(cardCount() - 1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        activate(m_current, Part::card);
        return;
    case Qt::Key_Delete:
        if (const Project *project = projectAt(m_current))
            emit deleteRequested(*project);
        return;
    case Qt::Key_Menu:
        showActionsMenu(m_current);
        return;
    default:
        break;
    }
    if (event->matches(QKeySequence::Save)) {
        activate(m_current, Part::save);
        return;
    }
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        showActionsMenu(m_current);
        return;
    }
    QWidget::keyPressEvent(event);
}

void ProjectGrid::contextMenuEvent(QContextMenuEvent *event)
{
    const int index
        = event->reason() == QContextMenuEvent::Mouse ? hit(event->pos()).first : m_current;
    if (index >= 0) {
        setCurrentIndex(index);
        showActionsMenu(index);
    }
}

void ProjectGrid::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update(cardRect(m_current).adjusted(-4, -4, 4, 4));
    if (event->reason() != Qt::MouseFocusReason)
        revealCurrent();
}

void ProjectGrid::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update(cardRect(m_current).adjusted(-4, -4, 4, 4));
}

void ProjectGrid::requestNearbyPreviews()
{
    if (m_state->listStatus() != ProjectListState::ListStatus::ready)
        return;
    // The cards on screen and one screenful around them: their previews are read ahead so that
    // scrolling finds them ready.
    const QRect seen = visibleRegion().boundingRect();
    if (seen.isEmpty())
        return;
    const QRect near = seen.adjusted(0, -seen.height(), 0, seen.height());
    for (int i = 0; i < cardCount(); ++i) {
        if (cardRect(i).intersects(near))
            m_state->projectPreview(m_state->projects().at(i));
    }
}

bool ProjectGrid::visiblePreviewsReady() const
{
    const QRect seen = visibleRegion().boundingRect();
    for (int i = 0; i < cardCount(); ++i) {
        if (!cardRect(i).intersects(seen))
            continue;
        const Project &project = m_state->projects().at(i);
        const ProjectListState::Preview *preview = m_state->cachedPreview(project.id);
        if (!preview || preview->pending || (preview->room && !m_images.contains(project.id)))
            return false;
    }
    return true;
}

void ProjectGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_anyPending = false;
    for (int i = 0; i < cardCount(); ++i) {
        if (cardRect(i).adjusted(-4, -4, 4, 4).intersects(event->rect()))
            paintCard(painter, i);
    }
    // Reading ahead waits until the cards on screen are done: the store answers one request
    // at a time, and the cards the user sees come first.
    if (!m_anyPending)
        requestNearbyPreviews();
    else if (!m_spinner->isActive())
        m_spinner->start();
}

} // namespace tavolune
