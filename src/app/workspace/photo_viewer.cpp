/*
 * Shows one support's photos one at a time in a dialog, where the caption can be edited, the
 * photos stepped through or reordered, and the shown photo deleted. The viewer keeps its own copy
 * of the photo list and an index; each change goes into that copy first and is then written
 * through WorkspaceState. photosChanged leads to reread, which merges the store's list back in
 * while keeping the shown photo and any caption being typed. Canvas shows the thumbnail at once
 * and the full JPEG once it has been read asynchronously, and a generation counter drops answers
 * that come back late. storeCaption runs before stepping, moving or deleting and when the dialog
 * finishes, so a typed caption is not lost.
 */
#include "app/workspace/photo_viewer.h"

#include "app/widgets/dialogs.h"
#include "app/widgets/ui_fonts.h"
#include "app/workspace/workspace_state.h"
#include "app/workspace/workspace_style.h"
#include "async/async.h"
#include "core/errors.h"

#include <QDebug>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace tavolune {

// The photo scaled to fit, never enlarged past its own size; the scaled copy is kept until the
// photo or the size changes, so a repaint does not resample 2,048 pixels.
class PhotoViewer::Canvas final : public QWidget
{
public:
    explicit Canvas(QWidget *parent)
        : QWidget(parent)
    {
        // The minimum keeps the picture area usable when the dialog is made small.
        setMinimumSize(320, 240);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    void setImage(const QImage &image)
    {
        m_image = image;
        // Clearing the scaled copy makes the next paint rescale from the new image.
        m_scaled = QImage();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The whole area is filled first, so the bars around a picture of a different shape are a
        // plain colour.
        painter.fillRect(rect(), QColor(0x10, 0x12, 0x14));
        if (m_image.isNull())
            return;
        // A 1000×500 photo in a 400×300 canvas fits at 400×200; in a 2000×1500 canvas the fit of
        // 2000×1000 is wider than the photo, so it stays at 1000×500.
        const QSize fit = m_image.size().scaled(size(), Qt::KeepAspectRatio);
        const QSize target = fit.width() > m_image.width() ? m_image.size() : fit;
        // A repaint at the same size reuses the scaled copy; only a resize or a new image
        // resamples.
        if (m_scaled.size() != target)
            m_scaled = m_image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // The picture is centred on both axes.
        painter.drawImage(
            QPoint((width() - m_scaled.width()) / 2, (height() - m_scaled.height()) / 2), m_scaled);
    }

private:
    QImage m_image;
    QImage m_scaled;
};

PhotoViewer::PhotoViewer(WorkspaceState *state, const TavolTheme &theme, const QString &supportId,
                         const QList<SupportPhoto> &photos, int index, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_theme(theme)
    , m_supportId(supportId)
    , m_photos(photos)
    , m_canvas(new Canvas(this))
    , m_position(new QLabel(this))
    , m_taken(new QLabel(this))
    , m_caption(new QLineEdit(this))
    , m_previous(new QPushButton(this))
    , m_next(new QPushButton(this))
    , m_earlier(new QPushButton(this))
    , m_later(new QPushButton(this))
    , m_delete(new QPushButton(this))
{
    const Strings &strings = state->strings();
    setObjectName(QStringLiteral("photoViewer"));
    QString label;
    // The support's label is looked up for the title; a support that is no longer listed gives an
    // empty label.
    if (const std::optional<SupportPlacement> support = [&]() -> std::optional<SupportPlacement> {
            for (const SupportPlacement &s : state->supports()) {
                if (s.id == supportId)
                    return s;
            }
            return std::nullopt;
        }())
        label = support->label;
    setWindowTitle(strings(QStringLiteral("photosOf")).arg(label));
    setStyleSheet(workspaceStyleSheet(theme));
    resize(960, 760);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);
    auto *top = new QHBoxLayout;
    m_position->setObjectName(QStringLiteral("photoPosition"));
    setUiFont(m_position, 15, QFont::DemiBold);
    m_taken->setObjectName(QStringLiteral("photoTakenAt"));
    m_taken->setStyleSheet(QStringLiteral("color: %1;").arg(workspaceGrey(theme).name()));
    top->addWidget(m_position);
    top->addSpacing(12);
    top->addWidget(m_taken);
    top->addStretch();
    column->addLayout(top);
    m_canvas->setObjectName(QStringLiteral("photoCanvas"));
    column->addWidget(m_canvas, 1);

    m_caption->setObjectName(QStringLiteral("photoCaption"));
    m_caption->setPlaceholderText(strings(QStringLiteral("photoCaption")));
    m_caption->setAccessibleName(strings(QStringLiteral("photoCaption")));
    // The field stops at 500 characters, so no caption sent to the store is longer.
    m_caption->setMaxLength(500);
    column->addWidget(m_caption);

    auto *row = new QHBoxLayout;
    // The table gives each button its object name, its string key and its style role, and the loop
    // below sets them all up the same way.
    const struct
    {
        QPushButton *button;
        const char *name;
        const char *key;
        const char *role;
    } buttons[] = {
        {m_previous, "previousPhotoButton", "previousPhoto", "text"},
        {m_next, "nextPhotoButton", "nextPhoto", "text"},
        {m_earlier, "movePhotoEarlierButton", "movePhotoEarlier", "text"},
        {m_later, "movePhotoLaterButton", "movePhotoLater", "text"},
        {m_delete, "deletePhotoButton", "deletePhoto", "dangerText"},
    };
    for (const auto &b : buttons) {
        b.button->setObjectName(QString::fromLatin1(b.name));
        b.button->setText(strings(QString::fromLatin1(b.key)));
        b.button->setAccessibleName(b.button->text());
        // Enter in the caption stores it; it must never press a button of the row.
        b.button->setAutoDefault(false);
        b.button->setFocusPolicy(Qt::StrongFocus);
        b.button->setCursor(Qt::PointingHandCursor);
        setStyleRole(b.button, b.role);
    }
    // Two rows, moving on the first and the photo's own actions on the second, so that the viewer
    // fits an 800 px wide screen in either language.
    row->addWidget(m_previous);
    row->addWidget(m_next);
    row->addStretch();
    row->addWidget(m_earlier);
    row->addWidget(m_later);
    column->addLayout(row);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(m_delete);
    // The close button is not a default button either, for the same reason as the row.
    auto *close = new QPushButton(strings(QStringLiteral("close")), this);
    close->setObjectName(QStringLiteral("closePhotoViewerButton"));
    close->setAutoDefault(false);
    setStyleRole(close, "filled");
    actions->addSpacing(16);
    actions->addWidget(close);
    column->addLayout(actions);

    connect(m_previous, &QPushButton::clicked, this, [this] { step(-1); });
    connect(m_next, &QPushButton::clicked, this, [this] { step(1); });
    connect(m_earlier, &QPushButton::clicked, this, [this] { moveShownPhoto(-1); });
    connect(m_later, &QPushButton::clicked, this, [this] { moveShownPhoto(1); });
    connect(m_delete, &QPushButton::clicked, this, &PhotoViewer::requestDelete);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // The arrows start by moving between photos; a click or Tab goes into the caption.
    close->setFocus();
    // editingFinished fires on Enter and on leaving the field, and storeCaption writes only when
    // the text differs from what is stored.
    connect(m_caption, &QLineEdit::editingFinished, this, &PhotoViewer::storeCaption);

    // The plain arrows and Delete belong to the caption while it is being typed (the field takes
    // them first); Alt with an arrow moves the photo from anywhere.
    const auto bind = [this](QKeySequence keys, auto action) {
        auto *shortcut = new QShortcut(keys, this);
        // Each shortcut belongs to the dialog, so it is deleted with it.
        connect(shortcut, &QShortcut::activated, this, action);
    };
    bind(QKeySequence(Qt::Key_Left), [this] { step(-1); });
    bind(QKeySequence(Qt::Key_Right), [this] { step(1); });
    bind(QKeySequence(Qt::ALT | Qt::Key_Left), [this] { moveShownPhoto(-1); });
    bind(QKeySequence(Qt::ALT | Qt::Key_Right), [this] { moveShownPhoto(1); });
    bind(QKeySequence(Qt::Key_Delete), [this] { requestDelete(); });

    connect(state, &WorkspaceState::photosChanged, this, [this](const QString &id) {
        // An empty id stands for every support; changes to other supports are ignored.
        if (id.isEmpty() || id == m_supportId)
            reread();
    });
    // The index asked for is clamped to the list inside showPhoto.
    showPhoto(index);
}

void PhotoViewer::showPhoto(int index)
{
    // With no photos there is nothing to show, and the index is left as it is.
    if (m_photos.isEmpty())
        return;
    // The index is kept in range: 7 in a list of 5 photos gives 4, and -1 gives 0.
    m_index = qBound(0, index, int(m_photos.size()) - 1);
    const SupportPhoto &photo = m_photos.at(m_index);
    // setText does not emit editingFinished, so showing a photo never writes a caption.
    m_caption->setText(photo.caption);
    // The full image of the previous photo is dropped before the new one is read.
    m_image = QImage();
    // The thumbnail stands in while the full image is read.
    m_canvas->setImage(QImage::fromData(photo.thumbnail, "JPEG"));
    refreshControls();
    // Each photo shown raises the counter, so a full image that arrives after the user stepped on
    // is ignored.
    const quint64 generation = ++m_generation;
    onResultReady(
        m_state->photoImage(photo.id), this,
        [this, generation](const QByteArray &jpeg) {
            if (generation != m_generation)
                return;
            m_image = QImage::fromData(jpeg, "JPEG");
            // A full image that fails to decode leaves the thumbnail on the canvas.
            if (!m_image.isNull())
                m_canvas->setImage(m_image);
        },
        [this](const std::exception_ptr &error) {
            qWarning().noquote() << "Reading a photo failed:" << errorMessage(error);
            // A read failure is logged and reported in the label used for the date taken.
            m_taken->setText(m_state->strings()(QStringLiteral("photoLoadError")));
        });
}

QString photoTakenText(const QDateTime &taken, const QString &languageCode)
{
    // The locale's short date has a two-digit year in English ("6/14/25"): always the full year,
    // day before month.
    const QLocale locale(languageCode);
    // English gives the day, the short month name and the four-digit year; other languages give
    // day/month/year with two-digit day and month, and the time is always 24-hour.
    const QString date = languageCode == QLatin1String("en")
                             ? locale.toString(taken.date(), QStringLiteral("d MMM yyyy"))
                             : locale.toString(taken.date(), QStringLiteral("dd/MM/yyyy"));
    return date + QLatin1Char(' ') + locale.toString(taken.time(), QStringLiteral("HH:mm"));
}

void PhotoViewer::refreshControls()
{
    const int count = int(m_photos.size());
    // The visible text is a bare "2 / 5"; the accessible name uses the localised position string,
    // so a screen reader reads it as a sentence.
    m_position->setText(QStringLiteral("%1 / %2").arg(m_index + 1).arg(count));
    m_position->setAccessibleName(
        m_state->strings()(QStringLiteral("photoItemUncaptioned")).arg(m_index + 1).arg(count));
    const SupportPhoto &photo = m_photos.at(m_index);
    const Strings &strings = m_state->strings();
    const QString taken
        = photo.takenAt ? photoTakenText(*photo.takenAt, strings.languageCode()) : QString();
    m_taken->setText(taken);
    // An empty label would still be read out as a nameless object.
    m_taken->setVisible(!taken.isEmpty());
    // The canvas is named by its trimmed caption, or by its position when the caption is blank,
    // with the date as its description.
    m_canvas->setAccessibleName(
        photo.caption.trimmed().isEmpty()
            ? strings(QStringLiteral("photoItemUncaptioned")).arg(m_index + 1).arg(count)
            : photo.caption.trimmed());
    m_canvas->setAccessibleDescription(taken);
    // At either end the buttons that would leave the list are disabled; with one photo, all four
    // are.
    m_previous->setEnabled(m_index > 0);
    m_next->setEnabled(m_index < count - 1);
    m_earlier->setEnabled(m_index > 0);
    m_later->setEnabled(m_index < count - 1);
}

void PhotoViewer::step(int delta)
{
    // The caption is stored before moving on, because showPhoto replaces the field's text.
    storeCaption();
    const int target = m_index + delta;
    if (target >= 0 && target < m_photos.size())
        showPhoto(target);
}

void PhotoViewer::moveShownPhoto(int delta)
{
    storeCaption();
    const int target = m_index + delta;
    // Alt+Left on the first photo or Alt+Right on the last changes nothing.
    if (target < 0 || target >= m_photos.size())
        return;
    // Moving index 1 later in [a, b, c] gives [a, c, b] with the index now 2, so the same photo
    // stays shown.
    m_photos.swapItemsAt(m_index, target);
    QStringList ids;
    for (const SupportPhoto &photo : m_photos)
        ids.append(photo.id);
    m_index = target;
    refreshControls();
    // The store's answer comes back through photosChanged; reread finds the shown id and keeps it
    // in place.
    m_state->reorderPhotos(m_supportId, ids);
}

void PhotoViewer::storeCaption()
{
    if (m_photos.isEmpty())
        return;
    SupportPhoto &photo = m_photos[m_index];
    // Trimmed text is compared with the copy, so the several calls around a single edit (Enter, a
    // step, closing) write only once.
    const QString caption = m_caption->text().trimmed();
    if (caption == photo.caption)
        return;
    photo.caption = caption;
    m_state->setPhotoCaption(m_supportId, photo.id, caption);
    // refreshControls runs after the copy is updated so that the canvas's accessible name uses the
    // new caption.
    refreshControls(); // the picture's accessible name is its caption
}

void PhotoViewer::requestDelete()
{
    if (m_photos.isEmpty())
        return;
    storeCaption();
    // The photo is remembered by id, not by index, because the list may be reread while the
    // question is open.
    const QString photoId = m_photos.at(m_index).id;
    const QPointer<PhotoViewer> self(this);
    askToDeletePhoto(this, m_state->strings(), [self, photoId] {
        if (!self)
            return;
        // The photo is removed from the copy first, so the view moves on without waiting for the
        // store.
        for (int i = 0; i < self->m_photos.size(); ++i) {
            if (self->m_photos.at(i).id == photoId) {
                self->m_photos.removeAt(i);
                break;
            }
        }
        self->m_state->deletePhoto(self->m_supportId, photoId);
        // Deleting the last photo closes the viewer; otherwise the photo that moved into its place
        // is shown, and deleting index 2 of 3 shows the new last one, index 1.
        if (self->m_photos.isEmpty())
            self->accept();
        else
            self->showPhoto(qMin(self->m_index, int(self->m_photos.size()) - 1));
    });
}

void askToDeletePhoto(QWidget *parent, const Strings &strings, std::function<void()> confirmed)
{
    // The dialog is created on the heap with the given parent and shown through openDialog.
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("deletePhotoDialog"));
    dialog->setWindowTitle(strings(QStringLiteral("deletePhotoTitle")));
    dialog->setMinimumWidth(340);
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(14);
    auto *title = new QLabel(strings(QStringLiteral("deletePhotoTitle")), dialog);
    setUiFont(title, 18, QFont::DemiBold);
    column->addWidget(title);
    const DialogActions actions = addDialogActions(dialog, strings(QStringLiteral("delete")),
                                                   strings(QStringLiteral("cancel")));
    actions.confirm->setObjectName(QStringLiteral("confirmDeletePhotoButton"));
    actions.cancel->setObjectName(QStringLiteral("cancelButton"));
    column->addWidget(actions.box);
    // Only the confirm button accepts; any other way of closing the dialog gives a result other
    // than Accepted, so the callback does not run.
    QObject::connect(actions.confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    onResultReady(
        openDialog(dialog), parent,
        [confirmed = std::move(confirmed)](int answer) {
            if (answer == QDialog::Accepted)
                confirmed();
        },
        [](const std::exception_ptr &) {});
}

void PhotoViewer::reread()
{
    onResultReady(
        m_state->photos(m_supportId), this,
        [this](const QList<SupportPhoto> &photos) {
            // The store no longer lists any photo for this support, so there is nothing left to
            // show.
            if (photos.isEmpty()) {
                accept();
                return;
            }
            const QString shownId = m_photos.isEmpty() ? QString() : m_photos.at(m_index).id;
            // A caption being typed is kept: only what the store says about the others is new.
            const QString typing = m_caption->text();
            m_photos = photos;
            // If the shown photo is gone, the same position is kept, clamped to the new length.
            int index = qMin(m_index, int(photos.size()) - 1);
            for (int i = 0; i < photos.size(); ++i) {
                if (photos.at(i).id == shownId)
                    index = i;
            }
            // The same photo is still there: only the labels and buttons are refreshed, so the
            // canvas is not read again and the caption field can keep the user's typing.
            if (photos.at(index).id == shownId) {
                m_index = index;
                refreshControls();
                if (m_caption->hasFocus())
                    m_caption->setText(typing);
                else
                    m_caption->setText(m_photos.at(index).caption);
            } else {
                // A different photo now sits at this position, so it is loaded fully, image read
                // included.
                showPhoto(index);
            }
        },
        [](const std::exception_ptr &error) {
            qWarning().noquote() << "Reading the photos failed:" << errorMessage(error);
        });
}

PhotoViewer *openPhotoViewer(QWidget *parent, WorkspaceState *state, const TavolTheme &theme,
                             const QString &supportId, const QList<SupportPhoto> &photos, int index)
{
    auto *viewer = new PhotoViewer(state, theme, supportId, photos, index, parent);
    // The caption typed last is stored even when the window is closed with Escape.
    QObject::connect(viewer, &QDialog::finished, viewer, &PhotoViewer::storeCaption);
    onResultReady(
        openDialog(viewer), viewer, [](int) {}, [](const std::exception_ptr &) {});
    return viewer;
}

} // namespace tavolune
