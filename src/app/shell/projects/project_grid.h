#pragma once

#include "app/theme/tavol_theme.h"
#include "core/project.h"
#include "core/surface_palette.h"
#include "l10n/strings.h"

#include "app/shell/projects/project_list_state.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QWidget>

class QMenu;
class QTimer;

namespace tavolune {

// The project cards, painted: one widget for the whole list however long it is. A card's preview
// is read and drawn once, into an image, when the card comes on screen or is about to; the images
// go when the state forgets its previews. One card at a time has the keyboard focus: Enter opens
// it, Delete asks to delete it, the menu key opens its actions, Ctrl+S saves it to a file.
class ProjectGrid final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectGrid)

public:
    static constexpr int kPreviewHeight = 190;
    static constexpr int kInfoHeight = 98;
    static constexpr int kCardHeight = kPreviewHeight + 1 + kInfoHeight;
    static constexpr int kButtonSide = 36;

    enum class Part { card, save, menu };

    ProjectGrid(ProjectListState *state, QWidget *parent = nullptr);

    struct Look
    {
        TavolTheme theme;
        SurfacePalette palette;
        MeasureUnit unit = MeasureUnit::mm;
        Strings strings;
    };
    void setLook(const Look &look);

    int columns() const;
    int cardCount() const;
    QRect cardRect(int index) const;
    QRect partRect(int index, Part part) const;
    const Project *projectAt(int index) const;
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    // The cards whose preview images are held, for the tests and the benchmark.
    int renderedPreviewCount() const { return int(m_images.size()); }
    // Whether every card on screen shows its finished preview.
    bool visiblePreviewsReady() const;

    QString saveTooltip() const;
    QString actionsTooltip() const;

    // What a click on that part of a card does.
    void activate(int index, Part part);
    // The actions menu of a card, under its button; it deletes itself when closed.
    QMenu *showActionsMenu(int index);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void openRequested(const tavolune::Project &project);
    void saveRequested(const tavolune::Project &project);
    void deleteRequested(const tavolune::Project &project);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;

private:
    std::pair<int, Part> hit(QPoint point) const;
    void paintCard(QPainter &painter, int index);
    void paintPreview(QPainter &painter, const Project &project, const QRect &area);
    // Draws the preview on a pool thread; the picture lands in m_images and the card repaints.
    void startPreviewRender(const Project &project, const ProjectListState::Preview &preview,
                            QSize size);
    void forgetPictures();
    void requestNearbyPreviews();
    void updateHeight();
    void revealCurrent();
    void onListChanged();

    ProjectListState *m_state;
    Look m_look;
    QHash<QString, QImage> m_images;
    QSet<QString> m_rendering;
    // Pictures asked for before the last change of data, size or look are dropped on arrival.
    quint64 m_pictureGeneration = 0;
    int m_current = 0;
    int m_hovered = -1;
    Part m_hoveredPart = Part::card;
    std::pair<int, Part> m_pressed{-1, Part::card};
    QTimer *m_spinner; // turns the pending previews' indicators
    bool m_anyPending = false;
};

} // namespace tavolune
