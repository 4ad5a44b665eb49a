#pragma once

#include "app/theme/tavol_theme.h"
#include "core/enums.h"
#include "core/project.h"
#include "core/surface_palette.h"
#include "l10n/strings.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QListView>
#include <QSet>
#include <QStyledItemDelegate>

class QMenu;
class QTimer;

namespace tavolune {

class ProjectListState;

// The parts of a card a click tells apart: the card itself opens the project.
enum class ProjectCardPart { card, save, menu };
// Where a part lies on a card: the two buttons sit at the right of the text under the preview.
QRect projectCardPartRect(const QRect &card, ProjectCardPart part);

struct ProjectCardLook
{
    TavolTheme theme;
    SurfacePalette palette;
    MeasureUnit unit = MeasureUnit::mm;
    Strings strings;
};

// The state's projects as rows: named by the project, described by its reference and site.
class ProjectListModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectListModel)

public:
    explicit ProjectListModel(ProjectListState *state, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    const Project *projectAt(int row) const;

private:
    ProjectListState *m_state;
    qsizetype m_rows = 0;
    // The rows as last shown: a read that brings the same projects back repaints nothing.
    QList<Project> m_shown;
};

// Paints a card: its preview, name, subtitle, tags and two buttons. A preview is drawn once, on a
// pool thread, into a picture kept until the state forgets its previews or the look or size
// changes; meanwhile the card shows a turning indicator.
class ProjectCardDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectCardDelegate)

public:
    ProjectCardDelegate(ProjectListState *state, QObject *parent = nullptr);

    void setLook(const ProjectCardLook &look);
    const ProjectCardLook &look() const { return m_look; }
    void setCellSize(QSize size) { m_cell = size; }
    void setHover(int row, ProjectCardPart part);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    void forgetPictures();
    void forgetPicture(const QString &projectId);
    bool hasPicture(const QString &projectId) const { return m_images.contains(projectId); }
    int pictureCount() const { return int(m_images.size()); }
    // Whether a card painted since the last call still waits for its preview.
    bool takePending();

signals:
    void pictureReady(const QString &projectId);

private:
    void paintPreview(QPainter &painter, const Project &project, const QRect &area) const;
    void startPreviewRender(const Project &project, QSize size, qreal ratio) const;

    ProjectListState *m_state;
    ProjectCardLook m_look;
    QSize m_cell;
    int m_hoveredRow = -1;
    ProjectCardPart m_hoveredPart = ProjectCardPart::card;
    // Painting is const for the view; the pictures are a cache filled while it paints.
    mutable QHash<QString, QImage> m_images;
    mutable QSet<QString> m_rendering;
    // Pictures asked for before the last change of data, size or look are dropped on arrival.
    quint64 m_generation = 0;
    mutable bool m_anyPending = false;
};

// The project cards in 1, 2 or 3 columns by width, every row at its full height: the shell's
// column scrolls, and the view paints only the cards on screen. A click on a card opens it, on
// its buttons saves it or opens its actions; the current card takes Enter, Space, Delete, the
// menu key, Shift+F10 and Ctrl+S, and the arrows move it as the cards read.
class ProjectGrid final : public QListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectGrid)

public:
    static constexpr int kPreviewHeight = 190;
    static constexpr int kInfoHeight = 98;
    static constexpr int kCardHeight = kPreviewHeight + 1 + kInfoHeight;
    static constexpr int kButtonSide = 36;

    using Part = ProjectCardPart;
    using Look = ProjectCardLook;

    explicit ProjectGrid(ProjectListState *state, QWidget *parent = nullptr);

    void setLook(const Look &look);
    ProjectListModel *projectModel() const { return m_model; }

    int columns() const;
    int cardCount() const { return m_model->rowCount(); }
    // Where a card and its buttons lie in the viewport.
    QRect cardRect(int row) const;
    QRect partRect(int row, Part part) const;
    const Project *projectAt(int row) const { return m_model->projectAt(row); }
    int currentRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }
    // The cards whose preview images are held, for the tests and the benchmark.
    int renderedPreviewCount() const { return m_delegate->pictureCount(); }
    // Whether every card on screen shows its finished preview.
    bool visiblePreviewsReady() const;

    QString saveText() const;
    QString actionsText() const;

    // What a click on that part of a card does.
    void activate(int row, Part part);
    // The actions menu of a card, under its button; it deletes itself when closed.
    QMenu *showActionsMenu(int row);

    // The cards, not the layout's cells: a cell also holds a gap, which is no part of a card, and
    // the last column's cards may reach a pixel or two past their cells.
    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;
    // The shell's column is what scrolls: it brings the card into view.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void openRequested(const tavolune::Project &project);
    void saveRequested(const tavolune::Project &project);
    void deleteRequested(const tavolune::Project &project);
    // The actions menu's "Rapport du projet": every room of the project in one PDF.
    void reportRequested(const tavolune::Project &project);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void updateGeometries() override;

private:
    std::pair<int, Part> hit(QPoint point) const;
    void setHover(int row, Part part);
    void setCurrentRow(int row);
    void relayout();
    void requestNearbyPreviews();
    void onListChanged();

    ProjectListState *m_state;
    ProjectListModel *m_model;
    ProjectCardDelegate *m_delegate;
    QTimer *m_spinner; // turns the pending previews' indicators
    int m_hovered = -1;
    Part m_hoveredPart = Part::card;
    std::pair<int, Part> m_pressed{-1, Part::card};
    int m_keptRow = 0;
    bool m_anyPending = false;
};

} // namespace tavolune
