#pragma once

#include "app/theme/tavol_theme.h"
#include "core/enums.h"
#include "core/support_template.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QListView>
#include <QStyledItemDelegate>

namespace tavolune {

class Strings;

// Where the parts of one template card lie, relative to the card's top-left corner.
struct TemplateCardLayout
{
    static constexpr int kHeight = 366;
    static constexpr int kPreviewHeight = 220;
    static constexpr int kGap = 16;

    explicit TemplateCardLayout(int width);

    QRect icon, name, description, actions, previewTitle, reset, box, hint;
};

// The library's templates, with the turn each card's preview was given by the user.
class TemplateListModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TemplateListModel)

public:
    enum Role { TemplateRole = Qt::UserRole + 1, DescriptionRole, AlphaRole, BetaRole };

    explicit TemplateListModel(QObject *parent = nullptr);

    void setTemplates(const QList<SupportTemplate> &templates, MeasureUnit unit,
                      const Strings &strings);
    const SupportTemplate &templateAt(int row) const { return m_templates.at(row); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Turns one card's model by a drag of delta pixels, keeping the angles within a full turn.
    void rotate(int row, QPointF delta);
    void resetRotation(int row);

private:
    struct Angles
    {
        double alpha;
        double beta;
    };
    Angles anglesOf(int row) const;

    QList<SupportTemplate> m_templates;
    QList<QStringList> m_descriptions;
    QHash<QString, Angles> m_angles; // by template id: an edit of the same template keeps its turn
};

// Paints a card: icon, name, description, actions button, and the 3D preview. Previews are
// rendered once per template, turn and size and reused while scrolling; only cards on screen are
// ever painted.
class TemplateCardDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TemplateCardDelegate)

public:
    TemplateCardDelegate(const TavolTheme &theme, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    void setGrid(int columns, int cellWidth, int cardWidth);
    // The card inside its grid cell: columns share the gaps, so each card sits a little further in.
    QRect cardIn(const QRect &cell) const;
    int renderedPreviews() const { return m_rendered; }

private:
    QImage previewImage(const QModelIndex &index, QSize size, qreal ratio) const;

    TavolTheme m_theme;
    int m_columns = 1;
    int m_cellWidth = 316;
    int m_cardWidth = 300;
    mutable QHash<QString, std::pair<QString, QImage>> m_previews; // id → (key, picture)
    mutable int m_rendered = 0;
};

// Lets the accessibility interface see the cards as named items with their actions.
void installTemplateListAccessibility();

// The grid of template cards: 1, 2 or 3 columns by width; dragging over a preview turns it; the
// actions button, Enter, Delete and the menu key reach the card's edit and delete.
class TemplateListView final : public QListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TemplateListView)

public:
    TemplateListView(const TavolTheme &theme, QWidget *parent = nullptr);

    TemplateListModel *templateModel() const { return m_model; }
    TemplateCardDelegate *cardDelegate() const { return m_delegate; }
    int columns() const { return m_columns; }
    int cardWidth() const { return m_cardWidth; }
    // Where a card lies in the viewport.
    QRect cardRect(int row) const;
    void openActions(int row);

signals:
    void editRequested(int row);
    // The number of columns changed with the width: the grid's height changes with it.
    void columnsChanged(int columns);
    void deleteRequested(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void relayout();

    TemplateListModel *m_model;
    TemplateCardDelegate *m_delegate;
    int m_columns = 1;
    int m_cardWidth = 300;
    int m_dragRow = -1;
    QPointF m_lastPoint;
};

} // namespace tavolune
