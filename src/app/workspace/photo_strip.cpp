/*
 * Shows one support's photo thumbnails in a horizontal strip and passes new pictures, deletions
 * and new orders to the workspace state. PhotoThumbnailModel holds the photo list and decodes each
 * JPEG thumbnail only when it is painted, caching it by photo id; ThumbnailDelegate draws those
 * images as rounded square tiles. PhotoStrip follows the state's selection, photo and import
 * signals and reads the list again asynchronously, using a generation counter to drop answers that
 * arrive late. The chooser button, drops, paste and the strip's keys all end in addPhotoFiles,
 * addPhotoImage, deletePhoto or reorderPhotos on the state. DrawingPhotoDrops filters the
 * drawing's drag events so that only drops over the selected support reach it.
 */
#include "app/workspace/photo_strip.h"

#include "app/widgets/progress_indicator.h"
#include "app/widgets/ui_fonts.h"
#include "app/workspace/photo_viewer.h"
#include "app/workspace/workspace_icons.h"
#include "app/workspace/workspace_state.h"
#include "app/workspace/workspace_style.h"
#include "async/async.h"
#include "core/errors.h"
#include "platform/file_chooser_service.h"
#include "platform/platform_registry.h"
#include "services/photos/photo_import.h"
#include "technical_view/small_heading.h"
#include "technical_view/technical_view.h"

#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QUrl>
#include <QVBoxLayout>

namespace tavolune {

namespace {

// One thumbnail cut to a square tile with rounded corners, and the keyboard's ring around the
// current one while the strip has the focus.
class ThumbnailDelegate final : public QStyledItemDelegate
{
public:
    ThumbnailDelegate(const TavolTheme &theme, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_theme(theme)
    {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // Each tile is kTile plus 4 px of margin on every side (84 + 8 = 92 px square); paint
        // insets by the same 4 px, which leaves room for the focus ring drawn outside the tile.
        return QSize(PhotoStrip::kTile + 8, PhotoStrip::kTile + 8);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // The inset tile is the area the picture fills; the rounded path is both its background
        // and its clip.
        const QRectF tile = QRectF(option.rect).adjusted(4, 4, -4, -4);
        QPainterPath clip;
        clip.addRoundedRect(tile, 8, 8);
        // The background shows alone while the image is null, whether it has not been decoded yet
        // or its bytes failed to decode.
        painter->fillPath(clip, m_theme.highestSurfaceContainer());
        const QImage image = index.data(Qt::DecorationRole).value<QImage>();
        if (!image.isNull()) {
            // The middle square of the picture: a thumbnail never shows squeezed.
            const int side = qMin(image.width(), image.height());
            // For a 120×90 image, side is 90 and the source square is (15, 0, 90, 90), so the left
            // and right edges are cut off evenly.
            const QRect source((image.width() - side) / 2, (image.height() - side) / 2, side, side);
            // The clip gives the picture the tile's rounded corners; turning clipping off again
            // keeps the ring below from being clipped.
            painter->setClipPath(clip);
            painter->drawImage(tile, image, source);
            painter->setClipping(false);
        }
        // The current item gets a 3 px ring in the focus colour and a selected item a 2 px primary
        // ring; the ring sits 1.5 px outside the tile, with radius 9 around the tile's 8.
        const bool current = option.state & QStyle::State_HasFocus;
        const bool selected = option.state & QStyle::State_Selected;
        if (selected || current) {
            painter->setPen(QPen(current ? m_theme.focusRing() : m_theme.primary, current ? 3 : 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(tile.adjusted(-1.5, -1.5, 1.5, 1.5), 9, 9);
        }
        // Restoring undoes the hints, clip and pen, so the next item is painted from a clean
        // painter state.
        painter->restore();
    }

private:
    TavolTheme m_theme;
};

bool isPictureName(const QString &path)
{
    // The suffix is compared with each import filter once its first two characters are dropped
    // ("*.jpg" becomes "jpg"), and case is ignored on both sides.
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const QString &pattern : PhotoImport::fileNameFilters()) {
        if (pattern.mid(2).toLower() == suffix)
            return true;
    }
    return false;
}

} // namespace

PhotoThumbnailModel::PhotoThumbnailModel(const Strings &strings, QObject *parent)
    : QAbstractListModel(parent)
    , m_strings(strings)
{}

void PhotoThumbnailModel::setPhotos(const QList<SupportPhoto> &photos)
{
    // Photos added after the present ones (an import, a paste) come in as new rows: the view
    // keeps its scroll and current tile, and lays out only what is new.
    const qsizetype kept = m_photos.size();
    // This is a pure append only when the new list is longer and every existing row is unchanged
    // in id, caption and thumbnail bytes; for example, three photos followed by five photos that
    // start with the same three.
    bool appended = photos.size() > kept;
    for (qsizetype i = 0; appended && i < kept; ++i) {
        const SupportPhoto &was = m_photos.at(i);
        const SupportPhoto &is = photos.at(i);
        appended = was.id == is.id && was.caption == is.caption && was.thumbnail == is.thumbnail;
    }
    if (appended) {
        // Only rows kept..size-1 are inserted (3 and 4 in the example above); the thumbnail cache
        // is left as it is because the old rows have not changed.
        beginInsertRows(QModelIndex(), int(kept), int(photos.size() - 1));
        m_photos = photos;
        endInsertRows();
        // "Photo 2 sur 3" of the rows already there now counts the new ones.
        if (kept > 0)
            emit dataChanged(index(0), index(int(kept - 1)),
                             {Qt::DisplayRole, Qt::AccessibleTextRole, Qt::ToolTipRole});
        return;
    }
    // A deletion, a reorder, a caption change or a different support all end in a full reset, and
    // the view's current index is lost with it.
    beginResetModel();
    m_photos = photos;
    // A thumbnail already decoded stays while its photo is listed and unchanged.
    QHash<QString, DecodedThumbnail> still;
    // The cache is pruned to photos that are still listed with the same bytes, so it never keeps
    // images of removed or replaced photos.
    for (const SupportPhoto &photo : photos) {
        const auto found = m_thumbnails.constFind(photo.id);
        if (found != m_thumbnails.cend() && found->bytes == photo.thumbnail)
            still.insert(photo.id, *found);
    }
    m_thumbnails = std::move(still);
    endResetModel();
}

QImage PhotoThumbnailModel::thumbnail(int row) const
{
    // Decoded when a tile is first painted, not when the list arrives: a strip shows a handful
    // of its fifty tiles, and fifty decodes in a row would hold up the interface.
    const SupportPhoto &photo = m_photos.at(row);
    // The cache is mutable because data() is const; an entry whose bytes differ from the photo's
    // present thumbnail is decoded again and replaces the old one.
    auto found = m_thumbnails.find(photo.id);
    // A failed decode is cached as a null image too, so a broken thumbnail is not decoded again on
    // every paint; the delegate then shows only the tile background.
    if (found == m_thumbnails.end() || found->bytes != photo.thumbnail)
        found = m_thumbnails.insert(
            photo.id, DecodedThumbnail{photo.thumbnail, QImage::fromData(photo.thumbnail, "JPEG")});
    return found->image;
}

QString PhotoThumbnailModel::accessibleText(int row) const
{
    // Out-of-range rows give an empty text instead of reaching at() with a bad index.
    if (row < 0 || row >= m_photos.size())
        return QString();
    const QString caption = m_photos.at(row).caption;
    if (caption.isEmpty())
        return m_strings(QStringLiteral("photoItemUncaptioned")).arg(row + 1).arg(m_photos.size());
    // The multi-argument arg() fills all three markers in one pass, so a caption that itself
    // contains "%1" is left as typed.
    return m_strings(QStringLiteral("photoItem"))
        .arg(QString::number(row + 1), QString::number(m_photos.size()), caption);
}

int PhotoThumbnailModel::rowCount(const QModelIndex &parent) const
{
    // The model is a flat list, so a valid parent has no children.
    return parent.isValid() ? 0 : int(m_photos.size());
}

QVariant PhotoThumbnailModel::data(const QModelIndex &index, int role) const
{
    // An index from before a shrink can point past the list; such an index gets no data.
    if (!index.isValid() || index.row() >= m_photos.size())
        return {};
    const SupportPhoto &photo = m_photos.at(index.row());
    switch (role) {
    // The display, accessible and tooltip roles all carry the same position-and-caption text.
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        return accessibleText(index.row());
    case Qt::DecorationRole:
        // Decoration is where the lazy decode happens, so only tiles that are actually painted are
        // ever decoded.
        return thumbnail(index.row());
    case IdRole:
        return photo.id;
    case CaptionRole:
        return photo.caption;
    default:
        return {};
    }
}

PhotoStrip::PhotoStrip(WorkspaceState *state, const TavolTheme &theme, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_theme(theme)
    , m_model(new PhotoThumbnailModel(state->strings(), this))
    , m_view(new QListView(this))
    , m_none(new QLabel(this))
    , m_add(new QPushButton(this))
    , m_busy(new ProgressIndicator(18, 2, this))
{
    const Strings &strings = state->strings();
    setObjectName(QStringLiteral("photoStrip"));
    // The strip itself is the drop target; the list view inside it refuses drops (below).
    setAcceptDrops(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(8);
    auto *heading = new QHBoxLayout;
    heading->addWidget(new SmallHeading(strings(QStringLiteral("photosHeading")).toUpper(), this));
    heading->addStretch();
    m_busy->setObjectName(QStringLiteral("photoImportProgress"));
    m_busy->setAccessibleName(strings(QStringLiteral("addingPhotos")));
    m_busy->setToolTip(m_busy->accessibleName());
    // The indicator stays hidden until showImporting finds an import running.
    m_busy->hide();
    heading->addWidget(m_busy);
    column->addLayout(heading);

    m_view->setObjectName(QStringLiteral("photoThumbnails"));
    m_view->setAccessibleName(strings(QStringLiteral("photoList")));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new ThumbnailDelegate(theme, m_view));
    m_view->setViewMode(QListView::IconMode);
    // Icon mode turns dragging and free movement on: the strip keeps its order (Alt+arrows
    // reorder, here and in the viewer) and leaves drops to the strip around it.
    m_view->setMovement(QListView::Static);
    // Drops are refused on the view and on its viewport, so a drop over the thumbnails reaches the
    // strip's own drag and drop handlers.
    m_view->setDragEnabled(false);
    m_view->setAcceptDrops(false);
    m_view->viewport()->setAcceptDrops(false);
    m_view->setFlow(QListView::LeftToRight);
    // Without wrapping, all tiles stay in one row that scrolls sideways.
    m_view->setWrapping(false);
    // With every tile the same size, the view does not have to measure each item.
    m_view->setUniformItemSizes(true);
    m_view->setSpacing(0);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // The height fits one 92 px tile row plus the horizontal scroll bar and 2 px, so the bar
    // appears below the tiles instead of squeezing them.
    m_view->setFixedHeight(kTile + 8 + m_view->horizontalScrollBar()->sizeHint().height() + 2);
    column->addWidget(m_view);

    m_none->setObjectName(QStringLiteral("noPhotosText"));
    m_none->setText(strings(QStringLiteral("photosNone")));
    m_none->setWordWrap(true);
    setUiFont(m_none, 11);
    m_none->setStyleSheet(QStringLiteral("color: %1;").arg(workspaceGrey(theme).name()));
    column->addWidget(m_none);

    m_add->setObjectName(QStringLiteral("addPhotosButton"));
    m_add->setText(strings(QStringLiteral("addPhotos")));
    m_add->setAccessibleName(m_add->text());
    m_add->setIcon(workspaceIcon(WorkspaceIcon::plus, theme.primary, 18));
    m_add->setCursor(Qt::PointingHandCursor);
    // Strong focus lets the button be reached with Tab as well as by clicking.
    m_add->setFocusPolicy(Qt::StrongFocus);
    setStyleRole(m_add, "text");
    column->addWidget(m_add, 0, Qt::AlignLeft);

    connect(m_add, &QPushButton::clicked, this, &PhotoStrip::choosePhotos);
    // The filter on the view takes Delete and Alt+arrows before the workspace's own shortcuts can
    // act on the support.
    m_view->installEventFilter(this);
    connect(m_view, &QListView::activated, this,
            [this](const QModelIndex &index) { openViewer(index.row()); });
    connect(state, &WorkspaceState::selectionChanged, this, &PhotoStrip::followSelection);
    // Both signals lead to followSelection, which does nothing unless the selected id differs from
    // the support shown.
    connect(state, &WorkspaceState::supportsChanged, this, &PhotoStrip::followSelection);
    connect(state, &WorkspaceState::photosChanged, this, [this](const QString &id) {
        // An empty id stands for every support's photos; photo changes to other supports are
        // ignored.
        if (id.isEmpty() || id == m_supportId)
            reload();
    });
    connect(state, &WorkspaceState::photoImportChanged, this, &PhotoStrip::showImporting);
    // The first support and list are taken directly, because the signals above only report changes
    // made later.
    m_supportId = state->selectedId();
    reload();
    showImporting();
}

void PhotoStrip::followSelection()
{
    const QString id = m_state->selectedId();
    if (id == m_supportId)
        return;
    // The old photos are cleared at once, so the previous support's thumbnails never show under
    // the new selection while its list is being read.
    m_supportId = id;
    m_model->setPhotos({});
    m_view->setVisible(false);
    m_none->setVisible(true);
    reload();
}

void PhotoStrip::reload()
{
    // The counter is raised before the empty check, so a read still pending for the previous
    // support is also discarded.
    const quint64 generation = ++m_generation;
    if (m_supportId.isEmpty()) {
        m_model->setPhotos({});
        m_view->setVisible(false);
        m_none->setVisible(true);
        return;
    }
    // The id of the current photo is kept so that focus can return to the same photo after the
    // list is reloaded.
    const QString row = m_view->currentIndex().isValid()
                            ? m_view->currentIndex().data(PhotoThumbnailModel::IdRole).toString()
                            : QString();
    onResultReady(
        m_state->photos(m_supportId), this,
        [this, generation, row](const QList<SupportPhoto> &photos) {
            // A later reload or a different support has started since this read began, so its list
            // is dropped.
            if (generation != m_generation)
                return;
            m_model->setPhotos(photos);
            m_view->setVisible(!photos.isEmpty());
            m_none->setVisible(photos.isEmpty());
            // The keyboard stays on the photo it was on, or on the first one.
            int current = 0;
            // When the id is not found (deleted, or no current photo), current stays 0, the first
            // photo.
            for (int i = 0; i < photos.size(); ++i) {
                if (photos.at(i).id == row)
                    current = i;
            }
            if (!photos.isEmpty())
                m_view->setCurrentIndex(m_model->index(current));
        },
        [](const std::exception_ptr &error) {
            // A failed read is only logged; the strip keeps whatever it showed before.
            qWarning().noquote() << "Reading the photos failed:" << errorMessage(error);
        });
}

void PhotoStrip::showImporting()
{
    // The indicator is visible exactly while the state reports photos being added.
    m_busy->setVisible(m_state->addingPhotos());
}

void PhotoStrip::choosePhotos()
{
    const auto chooser = PlatformRegistry::instance().fileChooser();
    // Without a platform chooser or a selected support, the button does nothing.
    if (!chooser || m_supportId.isEmpty())
        return;
    const Strings &strings = m_state->strings();
    QStringList extensions;
    for (const QString &pattern : PhotoImport::fileNameFilters())
        extensions.append(pattern.mid(2)); // "*.jpg" → "jpg"
    // The id is taken now, so picked files go to the support that was selected when the chooser
    // opened, even if the selection changes meanwhile.
    const QString supportId = m_supportId;
    onResultReady(
        chooser->openFiles(strings(QStringLiteral("choosePhotos")),
                           {FileTypeGroup{strings(QStringLiteral("photoFiles")), extensions}}),
        this,
        [this, supportId](const std::optional<QStringList> &paths) {
            // An empty optional or empty list means the chooser was cancelled; isOpen guards
            // against the workspace closing while the chooser was up.
            if (paths && !paths->isEmpty() && m_state->isOpen())
                m_state->addPhotoFiles(supportId, *paths);
        },
        [](const std::exception_ptr &error) {
            qWarning().noquote() << "The photo chooser failed:" << errorMessage(error);
        });
}

void PhotoStrip::openViewer(int row)
{
    // A row from a stale activation outside the list opens nothing.
    if (row < 0 || row >= m_model->rowCount())
        return;
    // The viewer copies the list into its own member, so later resets of this model do not change
    // the photos it is showing.
    openPhotoViewer(this, m_state, m_theme, m_supportId, m_model->photos(), row);
}

namespace {

// The keys the strip keeps for its photos; in the rest of the workspace they delete or nudge the
// selected support, which a user on a thumbnail does not mean.
int photoKeyStep(const QKeyEvent *key)
{
    // The keypad modifier is removed, so Delete and the arrows on the keypad count the same as the
    // main keys.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Delete && modifiers == Qt::NoModifier)
        return 0;
    if (modifiers == Qt::AltModifier && key->key() == Qt::Key_Left)
        return -1;
    if (modifiers == Qt::AltModifier && key->key() == Qt::Key_Right)
        return 1;
    // A step of 2 means the key is not one of the strip's keys and goes on as usual.
    return 2;
}

} // namespace

bool PhotoStrip::eventFilter(QObject *watched, QEvent *event)
{
    // Accepting ShortcutOverride keeps a window shortcut on the same key from firing first; the
    // action itself runs only on KeyPress, so it runs once.
    if (watched == m_view
        && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const int step = photoKeyStep(static_cast<QKeyEvent *>(event));
        // With no current thumbnail, these keys pass on to the workspace as usual.
        if (step != 2 && m_view->currentIndex().isValid()) {
            event->accept();
            if (event->type() == QEvent::KeyPress) {
                if (step == 0)
                    deleteCurrentPhoto();
                else
                    moveCurrentPhoto(step);
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PhotoStrip::deleteCurrentPhoto()
{
    const QString photoId = m_view->currentIndex().data(PhotoThumbnailModel::IdRole).toString();
    if (photoId.isEmpty() || m_supportId.isEmpty())
        return;
    // The QPointer and the copied ids keep the confirmation safe if the strip is destroyed or the
    // selection changes while the dialog is open.
    const QPointer<PhotoStrip> self(this);
    const QString supportId = m_supportId;
    askToDeletePhoto(this, m_state->strings(), [self, supportId, photoId] {
        // The workspace may have closed while the question was on screen; the deletion is then
        // skipped.
        if (self && self->m_state->isOpen())
            self->m_state->deletePhoto(supportId, photoId);
    });
}

void PhotoStrip::moveCurrentPhoto(int delta)
{
    // row is -1 when there is no current index, which the range check below rejects.
    const int row = m_view->currentIndex().row();
    const int target = row + delta;
    QList<SupportPhoto> photos = m_model->photos();
    if (row < 0 || target < 0 || target >= photos.size() || m_supportId.isEmpty())
        return;
    // Alt+Right on row 1 of [a, b, c, d] gives [a, c, b, d], and ids carries that whole order to
    // the store.
    photos.swapItemsAt(row, target);
    QStringList ids;
    for (const SupportPhoto &photo : photos)
        ids.append(photo.id);
    // Shown at once; the store's answer re-reads the same order and keeps the focus on it.
    m_model->setPhotos(photos);
    // Focus follows the moved photo, so repeated Alt+Right keeps moving the same one.
    m_view->setCurrentIndex(m_model->index(target));
    m_state->reorderPhotos(m_supportId, ids);
}

void PhotoStrip::dragEnterEvent(QDragEnterEvent *event)
{
    // Enter and move accept under the same rule; a move that was not accepted would stop the drop
    // from arriving.
    if (!m_supportId.isEmpty() && !droppedPictureFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void PhotoStrip::dragMoveEvent(QDragMoveEvent *event)
{
    if (!m_supportId.isEmpty() && !droppedPictureFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void PhotoStrip::dropEvent(QDropEvent *event)
{
    // The drop checks again, because the selection may have been cleared during the drag.
    const QStringList files = droppedPictureFiles(event->mimeData());
    if (m_supportId.isEmpty() || files.isEmpty())
        return;
    event->acceptProposedAction();
    m_state->addPhotoFiles(m_supportId, files);
}

QStringList droppedPictureFiles(const QMimeData *data)
{
    QStringList files;
    // A null payload or one without URLs yields an empty list, which every caller treats as
    // nothing to take.
    if (!data || !data->hasUrls())
        return files;
    // Files named as pictures; their content is checked by the import, which refuses a
    // disguised one with its notice.
    for (const QUrl &url : data->urls()) {
        // Only local files are kept; remote URLs are ignored.
        if (url.isLocalFile() && isPictureName(url.toLocalFile()))
            files.append(url.toLocalFile());
    }
    return files;
}

bool pastePhotoInto(WorkspaceState *state, const QMimeData *data)
{
    const QString id = state->selectedId();
    if (id.isEmpty() || !data)
        return false;
    // A file manager's copy carries the files; a screenshot or a browser's copy, the picture.
    if (const QStringList files = droppedPictureFiles(data); !files.isEmpty()) {
        state->addPhotoFiles(id, files);
        return true;
    }
    if (data->hasImage()) {
        // An image that cannot be turned into a QImage counts as nothing to take.
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (image.isNull())
            return false;
        state->addPhotoImage(id, image);
        return true;
    }
    return false;
}

namespace {

class DrawingPhotoDrops final : public QObject
{
public:
    // The drawing is the parent, so the filter is deleted with the drawing.
    DrawingPhotoDrops(TechnicalView *drawing, WorkspaceState *state)
        : QObject(drawing)
        , m_drawing(drawing)
        , m_state(state)
    {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter: {
            // The pointer comes in from the drawing's edge, rarely over the support: a drawing
            // that refused the entry would hear nothing of the moves that follow.
            auto *drag = static_cast<QDropEvent *>(event);
            // Entry is accepted anywhere on the drawing when a support is selected and picture
            // files are carried; where the drop may land is decided on each move.
            if (!m_state->selectedId().isEmpty()
                && !droppedPictureFiles(drag->mimeData()).isEmpty())
                drag->acceptProposedAction();
            else
                drag->ignore();
            // Every drag event is consumed here, so the drawing's own handlers never see one.
            return true;
        }
        case QEvent::DragMove: {
            auto *drag = static_cast<QDropEvent *>(event);
            // Away from the selected support the move is ignored, so the cursor shows that no drop
            // is possible there.
            if (!target(drag).isEmpty())
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const QString id = target(drop);
            // A drop elsewhere is consumed without being accepted, so nothing is imported and the
            // drop does not select anything.
            if (id.isEmpty())
                return true;
            drop->acceptProposedAction();
            // The files are read from the drop itself, so a file that changed since entry is
            // checked again.
            m_state->addPhotoFiles(id, droppedPictureFiles(drop->mimeData()));
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    // The selected support when the pointer is over it and picture files are carried.
    QString target(const QDropEvent *event) const
    {
        const QString &selected = m_state->selectedId();
        if (selected.isEmpty() || droppedPictureFiles(event->mimeData()).isEmpty())
            return {};
        // supportAt gets the drop's position within the drawing; only the support under the
        // pointer that is also the selected one counts.
        const SupportPlacement *under = m_drawing->supportAt(event->position());
        return under && under->id == selected ? selected : QString();
    }

    TechnicalView *m_drawing;
    WorkspaceState *m_state;
};

} // namespace

void acceptPhotoDropsOnDrawing(TechnicalView *drawing, WorkspaceState *state)
{
    // Without accepting drops, the drawing would receive no drag events for the filter to see.
    drawing->setAcceptDrops(true);
    drawing->installEventFilter(new DrawingPhotoDrops(drawing, state));
}

} // namespace tavolune
