#pragma once

#include "app/theme/tavol_theme.h"
#include "core/support_photo.h"
#include "l10n/strings.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QList>
#include <QWidget>

class QLabel;
class QListView;
class QMimeData;
class QPushButton;

namespace tavolune {

class ProgressIndicator;
class TechnicalView;
class WorkspaceState;

// The thumbnails of one support's photos, in their order. Each row's accessible text says where
// it stands and what its caption says, so a screen reader reads "Photo 2 sur 3 : ancrage".
class PhotoThumbnailModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotoThumbnailModel)

public:
    enum Role { IdRole = Qt::UserRole + 1, CaptionRole };

    explicit PhotoThumbnailModel(const Strings &strings, QObject *parent = nullptr);

    void setPhotos(const QList<SupportPhoto> &photos);
    const QList<SupportPhoto> &photos() const { return m_photos; }
    // "Photo 2 sur 3 : <caption>", or without the caption when there is none.
    QString accessibleText(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    struct DecodedThumbnail
    {
        QByteArray bytes; // what image was decoded from
        QImage image;
    };

    QImage thumbnail(int row) const;

    Strings m_strings;
    QList<SupportPhoto> m_photos;
    mutable QHash<QString, DecodedThumbnail> m_thumbnails; // by photo id, decoded once
};

// The selected support's photos in the inspector: the thumbnails (Enter or a double click opens
// the viewer), the button that adds pictures through the system's chooser, and a drop target for
// picture files. It follows the state on its own: the selection, the photos, the imports.
class PhotoStrip final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotoStrip)

public:
    static constexpr int kTile = 84;

    PhotoStrip(WorkspaceState *state, const TavolTheme &theme, QWidget *parent = nullptr);

    QListView *view() const { return m_view; }
    PhotoThumbnailModel *model() const { return m_model; }
    QPushButton *addButton() const { return m_add; }
    ProgressIndicator *busyIndicator() const { return m_busy; }
    const QString &shownSupportId() const { return m_supportId; }

    // The chooser (several files at once), then the import of what was picked.
    void choosePhotos();
    void openViewer(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void followSelection();
    void reload();
    void showImporting();
    // Delete and Alt+arrows on a focused thumbnail act on that photo, never on the support.
    void deleteCurrentPhoto();
    void moveCurrentPhoto(int delta);

    WorkspaceState *m_state;
    TavolTheme m_theme;
    PhotoThumbnailModel *m_model;
    QListView *m_view;
    QLabel *m_none;
    QPushButton *m_add;
    ProgressIndicator *m_busy;
    QString m_supportId;
    quint64 m_generation = 0; // a list read for an earlier support or change is dropped
};

// The local picture files a drag or the clipboard carries (none when it carries none).
QStringList droppedPictureFiles(const QMimeData *data);

// Ctrl+V in the workspace: a picture, or picture files, on the clipboard go to the selected
// support. False when there was nothing to take or no support is selected.
bool pastePhotoInto(WorkspaceState *state, const QMimeData *data);

// Picture files dropped on the drawing over the selected support go to it; anywhere else on the
// drawing, or over another support, the drop is refused (a drop is no way to select). The
// handler lives as long as the drawing.
void acceptPhotoDropsOnDrawing(TechnicalView *drawing, WorkspaceState *state);

} // namespace tavolune
