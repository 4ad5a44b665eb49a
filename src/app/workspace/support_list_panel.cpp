#include "app/workspace/support_list_panel.h"

#include "app/widgets/ui_fonts.h"
#include "app/workspace/support_list_model.h"
#include "app/workspace/support_row_delegate.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tavolune {

SupportListPanel::SupportListPanel(SupportListModel *model, const TavolTheme &theme,
                                   const Strings &strings, Form form, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_form(form)
    , m_count(new QLabel(this))
    , m_view(new QListView(this))
    , m_delegate(new SupportRowDelegate(theme, this))
    , m_empty(new QLabel(strings(QStringLiteral("noPlacedSupports")), this))
{
    setObjectName(QStringLiteral("supportList"));
    auto *column = new QVBoxLayout(this);
    if (form == Form::column)
        column->setContentsMargins(14, 22, 14, 0);
    else
        column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(strings(QStringLiteral("supports")), this);
    setUiFont(title, 18, QFont::DemiBold);
    setUiFont(m_count, 14);
    m_count->setStyleSheet(QStringLiteral("color: %1;").arg(theme.mutedOnSurface().name()));
    titleRow->addWidget(title, 1);
    titleRow->addWidget(m_count);
    column->addLayout(titleRow);
    column->addSpacing(form == Form::column ? 16 : 10);

    m_view->setObjectName(QStringLiteral("supportListView"));
    m_view->setModel(model);
    m_view->setItemDelegate(m_delegate);
    m_view->setUniformItemSizes(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->verticalScrollBar()->setSingleStep(24);
    m_view->setMouseTracking(true);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    m_view->setAccessibleName(strings(QStringLiteral("supports")));
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (form == Form::fitted) {
        m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    column->addWidget(m_view, form == Form::column ? 1 : 0);

    m_empty->setObjectName(QStringLiteral("emptySupports"));
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_empty->setContentsMargins(0, 28, 0, 28);
    setUiFont(m_empty, 14);
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(theme.mutedOnSurface().name()));
    column->addWidget(m_empty);
    if (form == Form::column)
        column->addStretch();

    // Only a change of the selection chooses a support: the view also moves its current row when
    // it merely takes the focus, and that must not select anything.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected) {
                if (!m_syncing && !selected.indexes().isEmpty())
                    emit supportChosen(m_model->idAt(selected.indexes().first().row()));
            });
    connect(m_view, &QListView::clicked, this,
            [this](const QModelIndex &index) { emit rowActivated(m_model->idAt(index.row())); });
    m_view->installEventFilter(this);
    auto rowsChanged = [this] {
        refreshCount();
        fitHeight();
        showSelected(m_model->selectedId());
    };
    connect(model, &QAbstractItemModel::modelReset, this, rowsChanged);
    connect(model, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    refreshCount();
    fitHeight();
}

void SupportListPanel::refreshCount()
{
    const int count = m_model->rowCount();
    m_count->setText(QString::number(count));
    m_view->setVisible(count > 0);
    m_empty->setVisible(count == 0);
}

void SupportListPanel::fitHeight()
{
    if (m_form != Form::fitted)
        return;
    const int rows = m_model->rowCount();
    m_view->setFixedHeight(rows * (m_delegate->tileHeight() + SupportRowDelegate::kGapBelow));
}

void SupportListPanel::showSelected(const QString &id)
{
    const int row = m_model->rowOf(id);
    m_syncing = true;
    if (row < 0) {
        m_view->selectionModel()->clearSelection();
    } else {
        const QModelIndex index = m_model->index(row);
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        if (m_form == Form::column)
            m_view->scrollTo(index);
    }
    m_syncing = false;
}

bool SupportListPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on the current row is the keyboard's click.
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const QModelIndex current = m_view->currentIndex();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && current.isValid()) {
            emit rowActivated(m_model->idAt(current.row()));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QRect SupportListPanel::rowRect(const QString &id) const
{
    const int row = m_model->rowOf(id);
    if (row < 0)
        return {};
    const QRect rect = m_view->visualRect(m_model->index(row));
    return QRect(m_view->viewport()->mapTo(this, rect.topLeft()), rect.size());
}

} // namespace tavolune
