// How one project card looks: its preview, its name, subtitle and tags, and its two buttons.

#include "app/shell/projects/project_card_text.h"
#include "app/shell/projects/project_grid.h"
#include "app/shell/projects/project_icons.h"
#include "app/shell/projects/project_list_state.h"
#include "app/widgets/ui_fonts.h"
#include "technical_view/technical_painter.h"

#include "async/async.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>
#include <QToolTip>

#include <numbers>

namespace tavolune {

namespace {

// The inset of the card's text from its left edge.
constexpr int kPadding = 16;

TechnicalViewState previewState(MeasureUnit unit)
{
    // Every preview uses the same perspective camera, with details hidden and the pipe route shown
    // at 90°. Only the unit comes from the look, so previews differ by project alone.
    TechnicalViewState state;
    state.mode = TechnicalViewMode::perspective;
    state.observedWall = MountSurface::yMin;
    state.unit = unit;
    state.yaw = 3 * std::numbers::pi / 4; // 2.356194490192345
    state.pitch = std::numbers::pi / 6;   // 0.5235987755982988
    state.zoom = 1;
    state.orthographicZoom = 1;
    state.orthographicPan = QPointF();
    state.selectedId.clear();
    state.showDetails = false;
    state.showPipeRoute = true;
    state.pipeRouteMode = PipeRouteMode::ninety;
    return state;
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

// The small turning arc of a preview still being read (stroke 2).
void paintPendingIndicator(QPainter &painter, QPointF centre, const QColor &color)
{
    // One turn per second from the wall clock: at 250 ms the angle is 90. Qt arcs are given in
    // sixteenths of a degree, and the negated start makes the 270° arc turn clockwise as time
    // grows.
    const int angle = int((QDateTime::currentMSecsSinceEpoch() % 1000) * 360 / 1000);
    painter.save();
    painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRectF(centre - QPointF(11, 11), QSizeF(22, 22)), -angle * 16, 270 * 16);
    painter.restore();
}

} // namespace

ProjectCardDelegate::ProjectCardDelegate(ProjectListState *state, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_state(state)
{}

void ProjectCardDelegate::setLook(const ProjectCardLook &look)
{
    // The shell hands the look again with every change of its inputs: only what a preview is
    // drawn with makes new pictures.
    const bool samePictures = look.theme.dark == m_look.theme.dark && look.palette == m_look.palette
                              && look.unit == m_look.unit
                              && look.strings.languageCode() == m_look.strings.languageCode();
    // A change of theme darkness, palette, unit or language drops every picture; any other change
    // keeps them.
    m_look = look;
    if (!samePictures)
        forgetPictures();
}

void ProjectCardDelegate::setHover(int row, ProjectCardPart part)
{
    m_hoveredRow = row;
    m_hoveredPart = part;
}

QSize ProjectCardDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return m_cell;
}

void ProjectCardDelegate::forgetPictures()
{
    // Bumping the generation makes renders already running drop their result when they finish.
    m_images.clear();
    m_rendering.clear();
    ++m_generation;
}

void ProjectCardDelegate::forgetPicture(const QString &projectId)
{
    // Only this project's picture and in-flight mark go, so its next paint starts a new render.
    // The generation is left as it is.
    m_images.remove(projectId);
    m_rendering.remove(projectId);
}

bool ProjectCardDelegate::takePending()
{
    // True if any paint since the last call showed the turning indicator; reading the flag clears
    // it.
    return std::exchange(m_anyPending, false);
}

bool ProjectCardDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    for (ProjectCardPart part : {ProjectCardPart::save, ProjectCardPart::menu}) {
        const QRect button = projectCardPartRect(option.rect, part);
        if (button.contains(event->pos())) {
            QToolTip::showText(event->globalPos(),
                               part == ProjectCardPart::save ? projectSaveText(m_look.strings)
                                                             : projectActionsText(m_look.strings),
                               view->viewport(), button);
            return true;
        }
    }
    // A tooltip request over the card but outside both buttons hides any shown tooltip and is
    // consumed, so the card itself shows none.
    QToolTip::hideText();
    return true;
}

void ProjectCardDelegate::startPreviewRender(const Project &project, QSize size, qreal ratio) const
{
    // This dereferences the cached preview without a check; paintPreview calls it only after
    // projectPreview has given a room.
    const ProjectListState::Preview &preview = *m_state->cachedPreview(project.id);
    // The id is marked before the job starts, so later paints do not start a second render for it.
    m_rendering.insert(project.id);
    const TechnicalColors colors
        = m_look.theme.dark ? TechnicalColors::dark() : TechnicalColors::light();
    // The painter is built here, from copies: the pool thread shares nothing with the screen.
    auto drawing = std::make_shared<const TechnicalPainter>(*preview.room, preview.supports,
                                                            previewState(m_look.unit),
                                                            m_look.palette, colors, m_look.strings);
    QFuture<QImage> picture = runOnWorker([drawing, size, ratio, colors] {
        // The image is in device pixels with the ratio set, so it draws at logical size: 300×220
        // at ratio 2 is 600×440.
        QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(colors.background);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            drawing->paint(painter, QSizeF(size));
        }
        return image;
    });
    // The captured generation lets a result that arrives after forgetPictures be dropped.
    const quint64 generation = m_generation;
    const QString id = project.id;
    // paint is const, but the result handlers must update the caches and emit pictureReady.
    auto *self = const_cast<ProjectCardDelegate *>(this);
    onResultReady(
        picture, self,
        [self, generation, id](const QImage &image) {
            if (generation != self->m_generation)
                return;
            self->m_rendering.remove(id);
            self->m_images.insert(id, image);
            emit self->pictureReady(id);
        },
        [self, generation, id](const std::exception_ptr &) {
            // On failure the id is unmarked, so a later paint tries again.
            if (generation == self->m_generation)
                self->m_rendering.remove(id);
        });
}

void ProjectCardDelegate::paintPreview(QPainter &painter, const Project &project,
                                       const QRect &area) const
{
    auto found = m_images.constFind(project.id);
    // A stored picture counts only if its logical size equals the area; after a resize it no
    // longer matches and a new render starts.
    const bool held
        = found != m_images.cend() && found->deviceIndependentSize().toSize() == area.size();
    if (m_state->listStatus() != ProjectListState::ListStatus::ready) {
        // The cards of the last read, while the list is read again: a picture already drawn
        // stays (a change forgets it), the others wait for the list.
        if (held) {
            painter.drawImage(area.topLeft(), *found);
            return;
        }
        m_anyPending = true;
        paintPendingIndicator(painter, QRectF(area).center(), m_look.theme.primary);
        return;
    }
    const ProjectListState::Preview &preview = m_state->projectPreview(project);
    const QColor muted = m_look.theme.mutedOnSurface();
    // The project's own data is still being read.
    if (preview.pending) {
        m_anyPending = true;
        paintPendingIndicator(painter, QRectF(area).center(), m_look.theme.primary);
        return;
    }
    if (!preview.room) {
        // Without a room, a 42 px box icon is drawn, centred in the area.
        const QRectF box(QRectF(area).center() - QPointF(21, 21), QSizeF(42, 42));
        paintProjectIcon(painter, ProjectIcon::box3d, box, muted);
        return;
    }
    if (held) {
        painter.drawImage(area.topLeft(), *found);
        return;
    }
    // Drawn once, away from the interface thread; the indicator turns meanwhile.
    m_anyPending = true;
    paintPendingIndicator(painter, QRectF(area).center(), m_look.theme.primary);
    // The indicator is painted on every paint, but a render starts only when none is running for
    // this id.
    if (!m_rendering.contains(project.id)) {
        // Without a paint device the picture is rendered at ratio 1.
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        startPreviewRender(project, area.size(), ratio);
    }
}

void ProjectCardDelegate::paint(QPainter *painterPointer, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    // The model is taken to be a ProjectListModel; a row with no project paints nothing.
    const auto *model = static_cast<const ProjectListModel *>(index.model());
    const Project *found = model->projectAt(index.row());
    if (!found)
        return;
    const Project &project = *found;
    QPainter &painter = *painterPointer;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const TavolTheme &theme = m_look.theme;
    const bool hovered = index.row() == m_hoveredRow;
    const QRect cardArea = option.rect;
    // The 0.35 inset keeps the 0.7 px outline pen inside the cell.
    const QRectF card = QRectF(cardArea).adjusted(0.35, 0.35, -0.35, -0.35);
    QPainterPath outline;
    outline.addRoundedRect(card, 10, 10);
    painter.fillPath(outline, theme.surface);

    painter.save();
    // Clipping to the rounded outline makes the preview's top corners follow the card.
    painter.setClipPath(outline);
    const QRect previewArea(cardArea.topLeft(),
                            QSize(cardArea.width(), ProjectGrid::kPreviewHeight));
    paintPreview(painter, project, previewArea);
    painter.fillRect(QRectF(card.left(), previewArea.bottom() + 1, card.width(), 1), theme.divider);
    // The hover tint covers the card only when the pointer is on the card body, not on a button.
    if (hovered && m_hoveredPart == ProjectCardPart::card)
        painter.fillPath(outline, withAlpha(theme.onSurface, 0.04));
    painter.restore();

    // Name, subtitle and tags, left of the two buttons.
    const QRect save = projectCardPartRect(cardArea, ProjectCardPart::save);
    const int left = int(card.left()) + kPadding;
    // The text stops 8 px before the save button, so long names and subtitles are elided there.
    const int textWidth = save.left() - 8 - left;
    // Text starts 13 px below the one-pixel divider under the preview.
    int y = previewArea.bottom() + 1 + 13;
    const QFont nameFont = uiFont(18, QFont::DemiBold);
    const QFontMetrics nameMetrics(nameFont);
    painter.setFont(nameFont);
    painter.setPen(theme.onSurface);
    painter.drawText(QRect(left, y, textWidth, nameMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(project.name, Qt::ElideRight, textWidth));
    y += nameMetrics.height() + 1;
    const QFont subtitleFont = uiFont(12);
    const QFontMetrics subtitleMetrics(subtitleFont);
    painter.setFont(subtitleFont);
    painter.setPen(theme.mutedOnSurface());
    painter.drawText(
        QRect(left, y, textWidth, subtitleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        subtitleMetrics.elidedText(projectSubtitle(project), Qt::ElideRight, textWidth));
    y += subtitleMetrics.height() + 8;
    const QFont tagFont = uiFont(11);
    const QFontMetrics tagMetrics(tagFont);
    painter.setFont(tagFont);
    int x = left;
    for (const QString &tag :
         {projectStatusTag(project, m_look.strings), projectRevisionTag(project, m_look.strings)}) {
        // A tag box is its text width plus 14 and its text height plus 4. A tag that would pass
        // the text column is dropped together with any tag after it; the next box starts 6 px
        // after the last.
        const QRectF box(x, y, tagMetrics.horizontalAdvance(tag) + 14, tagMetrics.height() + 4);
        if (box.right() > left + textWidth)
            break;
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.highestSurfaceContainer());
        painter.drawRoundedRect(box, 5, 5);
        painter.setPen(theme.mutedOnSurface());
        painter.drawText(box, Qt::AlignCenter, tag);
        x = int(box.right()) + 6;
    }

    for (ProjectCardPart part : {ProjectCardPart::save, ProjectCardPart::menu}) {
        const QRect button = projectCardPartRect(cardArea, part);
        if (hovered && m_hoveredPart == part) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withAlpha(theme.onSurface, 0.08));
            painter.drawRoundedRect(button, 7, 7);
        }
        // Each button's icon is inset 8 px from the button's edges.
        paintProjectIcon(painter,
                         part == ProjectCardPart::save ? ProjectIcon::save : ProjectIcon::more,
                         QRectF(button).adjusted(8, 8, -8, -8), theme.onSurface);
    }

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(theme.outline, 0.7));
    // The outline is drawn last, so it lies over the preview and the hover tint.
    painter.drawPath(outline);
    if (option.state & QStyle::State_HasFocus) {
        painter.setPen(QPen(theme.primary, 2));
        // The focus ring lies 2 px outside the card, with its corner radius raised from 10 to 12
        // to match.
        painter.drawRoundedRect(card.adjusted(-2, -2, 2, 2), 12, 12);
    }
    painter.restore();
}

} // namespace tavolune
