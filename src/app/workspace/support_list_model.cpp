/*
 * Keeps the rows a support list view shows, a hash from id to row, and the selection held as ids
 * rather than as indexes. setRows either patches rows in place when the id sequence is unchanged,
 * or resets the model, rebuilding the hash and dropping selected ids that lost their row.
 * setSelectedIds then emits dataChanged only for rows whose selected state flipped. data serves
 * display, tooltip and accessibility text plus the custom roles, and roleNames exposes those roles
 * by name. Every lookup goes through the hash, so indexRows must run after each change of the row
 * list.
 */
#include "app/workspace/support_list_model.h"

#include "l10n/strings.h"

namespace tavolune {

SupportListModel::SupportListModel(QObject *parent)
    : QAbstractListModel(parent)
{}

void SupportListModel::setRows(const QList<SupportRow> &rows)
{
    // Same ids means the same size and the same id at each index: going from [a, b] to [b, a]
    // fails the test and resets the whole model.
    bool sameIds = rows.size() == m_rows.size();
    for (qsizetype i = 0; sameIds && i < rows.size(); ++i)
        sameIds = rows[i].id == m_rows[i].id;
    if (!sameIds) {
        beginResetModel();
        m_rows = rows;
        // Must come before the rowOf calls below, which read only the hash.
        indexRows();
        // The selection is pruned inside the reset, so after it no selected id points past the new
        // rows.
        if (rowOf(m_selectedId) < 0)
            m_selectedId.clear();
        for (auto it = m_selectedIds.begin(); it != m_selectedIds.end();) {
            if (rowOf(*it) < 0)
                it = m_selectedIds.erase(it);
            else
                ++it;
        }
        endResetModel();
        return;
    }
    // Only the rows whose text or colour changed are repainted.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // SupportRow's defaulted == compares every field, so an unchanged row sends no signal.
        if (rows[i] == m_rows[i])
            continue;
        m_rows[i] = rows[i];
        // No roles are passed, so every role of this row counts as changed.
        emit dataChanged(index(int(i)), index(int(i)));
    }
}

void SupportListModel::indexRows()
{
    m_rowOfId.clear();
    m_rowOfId.reserve(m_rows.size());
    // Backwards, so that the first of two rows sharing an id (a damaged room) is the one found.
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i)
        m_rowOfId.insert(m_rows[i].id, int(i));
}

void SupportListModel::setSelectedIds(const QSet<QString> &requested, const QString &current)
{
    // Requested ids without a row are dropped, which keeps m_selectedIds limited to ids that have
    // a row.
    QSet<QString> ids;
    for (const QString &id : requested) {
        if (rowOf(id) >= 0)
            ids.insert(id);
    }
    // The current id is updated even when the set is unchanged and the function returns early.
    m_selectedId = rowOf(current) >= 0 ? current : QString();
    if (ids == m_selectedIds)
        return;
    // A click changes two rows; a select-all of a large room repaints the list once.
    QList<int> rows;
    // These two loops collect the symmetric difference: old {a, b} and new {b, c} give the rows of
    // a and c.
    for (const QString &id : m_selectedIds) {
        if (!ids.contains(id))
            rows.append(rowOf(id));
    }
    for (const QString &id : ids) {
        if (!m_selectedIds.contains(id))
            rows.append(rowOf(id));
    }
    m_selectedIds = std::move(ids);
    // More than 64 changed rows means more than 64 rows exist, so rowCount() - 1 is a valid last
    // row.
    if (rows.size() > 64) {
        emit dataChanged(index(0), index(rowCount() - 1), {SelectedRole});
        return;
    }
    for (int row : rows)
        emit dataChanged(index(row), index(row), {SelectedRole});
}

int SupportListModel::rowOf(const QString &id) const
{
    // An empty id never matches, even if some row holds one.
    if (id.isEmpty())
        return -1;
    return m_rowOfId.value(id, -1);
}

QString SupportListModel::idAt(int row) const
{
    // An out-of-range row gives an empty id, which rowOf maps back to -1.
    return row >= 0 && row < m_rows.size() ? m_rows[row].id : QString();
}

int SupportListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent index has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SupportListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const SupportRow &row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return row.label;
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        // For example "S3, Wall north"; the label alone when there is no subtitle.
        return row.subtitle.isEmpty() ? row.label : row.label + QStringLiteral(", ") + row.subtitle;
    case Qt::AccessibleDescriptionRole: {
        // The camera and its count are only drawn: a screen reader hears them here.
        if (row.photoCount <= 0)
            return QString();
        // One photo uses its own text; any higher count is put into the plural text with arg.
        const Strings strings = Strings::of(this);
        return row.photoCount == 1
                   ? strings(QStringLiteral("supportPhotoCountOne"))
                   : strings(QStringLiteral("supportPhotoCount")).arg(row.photoCount);
    }
    case IdRole:
        return row.id;
    case SubtitleRole:
        return row.subtitle;
    case ColorRole:
        return row.color;
    case PipeSaddleRole:
        return row.pipeSaddle;
    case SelectedRole:
        // Selection is read from m_selectedIds, not stored in the row, so setRows leaves it out of
        // the row comparison.
        return m_selectedIds.contains(row.id);
    case PhotoCountRole:
        return row.photoCount;
    default:
        return {};
    }
}

QHash<int, QByteArray> SupportListModel::roleNames() const
{
    // The built-in names are kept and each custom role gets a name of its own.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, "supportId");
    names.insert(SubtitleRole, "subtitle");
    names.insert(ColorRole, "surfaceColor");
    names.insert(PipeSaddleRole, "pipeSaddle");
    names.insert(SelectedRole, "selected");
    names.insert(PhotoCountRole, "photoCount");
    return names;
}

} // namespace tavolune
