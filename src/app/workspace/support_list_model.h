#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace tavolune {

// What one row of the support list shows, worked out once per change of the supports rather than
// at every paint.
struct SupportRow
{
    QString id;
    QString label;
    QString subtitle; // the surface name, or the pipe route place of a pipe saddle
    QColor color;     // the surface's legend colour
    bool pipeSaddle = false;
    int photoCount = 0;

    bool operator==(const SupportRow &) const = default;
};

// The room's supports as a list model, so that the list paints only the rows in sight however
// many supports the room holds.
class SupportListModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SupportListModel)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        SubtitleRole,
        ColorRole,
        PipeSaddleRole,
        SelectedRole,
        PhotoCountRole,
    };

    explicit SupportListModel(QObject *parent = nullptr);

    // Rows with the same ids in the same order are updated in place, so that the view keeps its
    // scroll position and current row; any other change resets the list.
    void setRows(const QList<SupportRow> &rows);
    // Repaints the rows whose selection changed; ids no row holds select nothing. current is the
    // state's current support (empty when no row holds it).
    void setSelectedIds(const QSet<QString> &ids, const QString &current);
    void setSelectedId(const QString &id)
    {
        setSelectedIds(id.isEmpty() ? QSet<QString>() : QSet<QString>{id}, id);
    }
    QString selectedId() const { return m_selectedId; }
    const QSet<QString> &selectedIds() const { return m_selectedIds; }

    const QList<SupportRow> &rows() const { return m_rows; }
    int rowOf(const QString &id) const;
    QString idAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void indexRows();

    QList<SupportRow> m_rows;
    QHash<QString, int> m_rowOfId; // a selection click finds its rows without a walk of the list
    QString m_selectedId;
    QSet<QString> m_selectedIds; // only ids that have a row
};

} // namespace tavolune
