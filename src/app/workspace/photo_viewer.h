#pragma once

#include "app/theme/tavol_theme.h"
#include "core/support_photo.h"
#include "l10n/strings.h"

#include <QDateTime>
#include <QDialog>
#include <QImage>
#include <QList>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavolune {

class WorkspaceState;

// One support's photos, one at a time and large: its place ("2 / 5"), its caption (stored on
// Enter or when the field is left), the arrows to move between photos, Alt with an arrow to move
// the photo itself, and delete after a confirmation. It follows the state: another change to the
// support's photos is shown, and deleting the last one closes it.
class PhotoViewer final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotoViewer)

public:
    PhotoViewer(WorkspaceState *state, const TavolTheme &theme, const QString &supportId,
                const QList<SupportPhoto> &photos, int index, QWidget *parent = nullptr);

    int index() const { return m_index; }
    const QList<SupportPhoto> &photos() const { return m_photos; }
    // The photo shown has its full image read (and not only its thumbnail).
    bool imageShown() const { return !m_image.isNull(); }
    QLineEdit *captionField() const { return m_caption; }
    QLabel *positionText() const { return m_position; }
    QPushButton *deleteButton() const { return m_delete; }

    void showPhoto(int index);
    // By one photo earlier (-1) or later (+1); the ends stay where they are.
    void step(int delta);
    void moveShownPhoto(int delta);
    // Asks first; only a yes deletes.
    void requestDelete();
    void storeCaption();

private:
    class Canvas;

    void reread();
    void refreshControls();

    WorkspaceState *m_state;
    TavolTheme m_theme;
    QString m_supportId;
    QList<SupportPhoto> m_photos;
    int m_index = 0;
    QImage m_image;
    quint64 m_generation = 0;
    Canvas *m_canvas;
    QLabel *m_position;
    QLabel *m_taken;
    QLineEdit *m_caption;
    QPushButton *m_previous;
    QPushButton *m_next;
    QPushButton *m_earlier;
    QPushButton *m_later;
    QPushButton *m_delete;
};

// Opens the viewer window-modal over parent, on the photo at index; it deletes itself when
// closed.
// "Supprimer cette photo ?" with its own buttons; confirmed runs only on Delete. The one question
// before a photo goes, from the viewer and from the strip alike.
void askToDeletePhoto(QWidget *parent, const Strings &strings, std::function<void()> confirmed);

// When a photo was taken, as the viewer shows it: "02/03/2024 08:15", "14 Jun 2025 09:30".
QString photoTakenText(const QDateTime &taken, const QString &languageCode);

PhotoViewer *openPhotoViewer(QWidget *parent, WorkspaceState *state, const TavolTheme &theme,
                             const QString &supportId, const QList<SupportPhoto> &photos,
                             int index);

} // namespace tavolune
