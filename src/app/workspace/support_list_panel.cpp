#include "app/workspace/support_list_panel.h"

#include "app/widgets/accessible_roles.h"
#include "app/widgets/ui_fonts.h"
#include "app/workspace/support_list_model.h"
#include "app/workspace/support_row_delegate.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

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
    , m_filter(new QLineEdit(this))
    , m_filterCount(new QLabel(this))
    , m_noMatch(new QLabel(this))
    , m_strings(strings)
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
    setStyleRole(m_count, "muted");
    titleRow->addWidget(title, 1);
    titleRow->addWidget(m_count);
    column->addLayout(titleRow);
    column->addSpacing(10);

    // Find, over the list: the field and how many rows it leaves.
    auto *filterRow = new QHBoxLayout;
    filterRow->setSpacing(8);
    m_filter->setObjectName(QStringLiteral("supportFilter"));
    m_filter->setPlaceholderText(strings(QStringLiteral("filterSupports")));
    m_filter->setAccessibleName(strings(QStringLiteral("filterSupports")));
    m_filter->setClearButtonEnabled(true);
    m_filter->setToolTip(strings(QStringLiteral("filterSupports")) + QStringLiteral(" (Ctrl+F)"));
    setUiFont(m_filter, 13);
    m_filterCount->setObjectName(QStringLiteral("supportFilterCount"));
    setUiFont(m_filterCount, 12);
    setStyleRole(m_filterCount, "muted");
    m_filterCount->hide();
    filterRow->addWidget(m_filter, 1);
    filterRow->addWidget(m_filterCount);
    column->addLayout(filterRow);
    column->addSpacing(form == Form::column ? 12 : 10);
    connect(m_filter, &QLineEdit::textChanged, this, &SupportListPanel::filterEdited);
    m_filter->installEventFilter(this);

    m_view->setObjectName(QStringLiteral("supportListView"));
    m_view->setModel(model);
    m_view->setItemDelegate(m_delegate);
    m_view->setUniformItemSizes(true);
    // Ctrl and Shift with the pointer, Shift+arrows and Ctrl+Space with the keys.
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->verticalScrollBar()->setSingleStep(24);
    m_view->setMouseTracking(true);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->viewport()->setAutoFillBackground(false);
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
    setStyleRole(m_empty, "muted");
    column->addWidget(m_empty);
    // Said where the rows would be, and spoken when it appears: "0 / 6" alone reads as a fault.
    m_noMatch->setObjectName(QStringLiteral("noFilterMatch"));
    m_noMatch->setWordWrap(true);
    m_noMatch->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_noMatch->setContentsMargins(0, 12, 0, 12);
    setUiFont(m_noMatch, 14);
    setStyleRole(m_noMatch, "muted");
    // Marked before it has a text, or the plain label's interface is the one kept.
    markAsAlert(m_noMatch);
    m_noMatch->setText(strings(QStringLiteral("noFilterMatch")));
    m_noMatch->hide();
    // Right under the field, where the first row would be: not below an empty list's height.
    column->insertWidget(column->indexOf(m_view), m_noMatch);
    if (form == Form::column)
        column->addStretch();

    // Only a change of the selection chooses supports: the view also moves its current row when
    // it merely takes the focus, and that must not select anything.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &added) {
                if (m_syncing)
                    return;
                QList<int> rows;
                for (const QModelIndex &index : m_view->selectionModel()->selectedRows())
                    rows.append(index.row());
                std::sort(rows.begin(), rows.end());
                QStringList ids;
                ids.reserve(rows.size());
                for (int row : rows)
                    ids.append(m_model->idAt(row));
                // The current support is the row the user just reached: the keyboard's row when it
                // was just selected, otherwise the last row just added (a row the accessibility
                // interface selects leaves the keyboard's row where it was).
                const QModelIndex current = m_view->currentIndex();
                QModelIndex chosen = current;
                if (!added.contains(current) && !added.isEmpty())
                    chosen = added.last().bottomRight();
                emit selectionEdited(ids, m_model->idAt(chosen.row()));
            });
    connect(m_view, &QListView::clicked, this, [this](const QModelIndex &index) {
        // A Ctrl or Shift click shapes a selection of several; it opens nothing.
        if (!(m_clickModifiers & (Qt::ControlModifier | Qt::ShiftModifier)))
            emit rowActivated(m_model->idAt(index.row()));
    });
    m_view->viewport()->installEventFilter(this);
    m_view->installEventFilter(this);
    auto rowsChanged = [this] {
        refreshCount();
        fitHeight();
        showSelected(m_model->selectedIds(), m_model->selectedId());
    };
    connect(model, &QAbstractItemModel::modelReset, this, rowsChanged);
    connect(model, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    refreshCount();
    fitHeight();
}

void SupportListPanel::refreshCount()
{
    const int rows = m_model->rowCount();
    const int total = m_total >= 0 ? m_total : rows;
    m_count->setText(QString::number(total));
    // A filter that matches nothing leaves an empty list, not the empty room's text.
    m_view->setVisible(total > 0);
    m_empty->setVisible(total == 0);
    const bool noMatch = total > 0 && rows == 0;
    if (noMatch != m_noMatch->isVisibleTo(this)) {
        m_noMatch->setVisible(noMatch);
        // The user is typing in the field: a screen reader says it without moving there.
        if (noMatch) {
            QAccessibleEvent event(m_noMatch, QAccessible::Alert);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void SupportListPanel::showFilterCount(int matching, int total, bool filtering)
{
    m_total = total;
    const QString shown = QStringLiteral("%1 / %2").arg(matching).arg(total);
    const QString spoken = m_strings(QStringLiteral("filterCount")).arg(matching).arg(total);
    m_filterCount->setText(shown);
    m_filterCount->setAccessibleDescription(spoken);
    m_filterCount->setVisible(filtering);
    // The field itself says how many rows it leaves, so a screen reader hears it while typing.
    const QString description = filtering ? spoken : QString();
    if (m_filter->accessibleDescription() != description)
        m_filter->setAccessibleDescription(description);
    refreshCount();
}

void SupportListPanel::focusFilter()
{
    m_filter->setFocus(Qt::ShortcutFocusReason);
    m_filter->selectAll();
}

void SupportListPanel::announceSelection()
{
    const int count = int(m_model->selectedIds().size());
    const QString description
        = count > 1 ? m_strings(QStringLiteral("severalSelected")).arg(count) : QString();
    if (m_view->accessibleDescription() != description)
        m_view->setAccessibleDescription(description);
}

void SupportListPanel::fitHeight()
{
    if (m_form != Form::fitted)
        return;
    const int rows = m_model->rowCount();
    m_view->setFixedHeight(rows * (m_delegate->tileHeight() + SupportRowDelegate::kGapBelow));
}

void SupportListPanel::showSelected(const QSet<QString> &ids, const QString &current)
{
    QList<int> rows;
    rows.reserve(ids.size());
    for (const QString &id : ids) {
        const int row = m_model->rowOf(id);
        if (row >= 0)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    // Runs of neighbouring rows as one range each: a select-all is one range, not ten thousand.
    QItemSelection selection;
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        selection.select(m_model->index(rows[i]), m_model->index(rows[j]));
        i = j + 1;
    }
    m_syncing = true;
    QItemSelectionModel *model = m_view->selectionModel();
    if (model->selection() != selection)
        model->select(selection, QItemSelectionModel::ClearAndSelect);
    const int currentRow = m_model->rowOf(current);
    if (currentRow >= 0) {
        const QModelIndex index = m_model->index(currentRow);
        if (m_view->currentIndex() != index)
            model->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        if (m_form == Form::column)
            m_view->scrollTo(index);
    }
    m_syncing = false;
    announceSelection();
}

bool SupportListPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport()
        && (event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonRelease)) {
        m_clickModifiers = static_cast<QMouseEvent *>(event)->modifiers();
    }
    // Escape empties the find field; an empty field lets Escape go on to the window.
    if (watched == m_filter
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && !m_filter->text().isEmpty()) {
        // The override keeps a window shortcut on Escape from taking the key first.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            m_filter->clear();
        return true;
    }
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
