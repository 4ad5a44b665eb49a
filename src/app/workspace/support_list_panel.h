#pragma once

#include "app/theme/tavol_theme.h"
#include "l10n/strings.h"

#include <QListView>
#include <QSet>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace tavolune {

class SupportListModel;
class SupportRowDelegate;

// The list of the room's supports under its section title. In the wide layout the list scrolls
// on its own; in the narrow one it is as tall as its rows and scrolls with the page around it.
// Only the rows in sight are painted, whatever their number.
class SupportListPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SupportListPanel)

public:
    enum class Form { column, fitted };

    SupportListPanel(SupportListModel *model, const TavolTheme &theme, const Strings &strings,
                     Form form, QWidget *parent = nullptr);

    QListView *view() const { return m_view; }
    QLabel *emptyText() const { return m_empty; }
    QLabel *countText() const { return m_count; }
    // The find field over the list and its "12 / 150" beside it.
    QLineEdit *filterField() const { return m_filter; }
    QLabel *filterCountText() const { return m_filterCount; }
    // "No support matches the filter.", shown in place of the rows while the filter hides them all.
    QLabel *noMatchText() const { return m_noMatch; }
    // Shows the selection without telling anyone: the state is the one that chose it. current
    // is the keyboard's row.
    void showSelected(const QSet<QString> &ids, const QString &current);
    void showSelected(const QString &id)
    {
        showSelected(id.isEmpty() ? QSet<QString>() : QSet<QString>{id}, id);
    }
    // How many supports the filter lets through, of how many; the list's rows are the matches.
    void showFilterCount(int matching, int total, bool filtering);
    // Puts the keyboard in the find field, its text selected.
    void focusFilter();
    // The rectangle of a row in this panel's coordinates (for scrolling the page to it).
    QRect rowRect(const QString &id) const;

signals:
    // The user changed the selection (pointer, keys or the accessibility interface): the
    // selected rows' ids in list order, and the keyboard's row.
    void selectionEdited(const QStringList &ids, const QString &current);
    // The user clicked a row without Ctrl or Shift, or pressed Enter on it.
    void rowActivated(const QString &id);
    // The find field's text changed.
    void filterEdited(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshCount();
    void fitHeight();
    void announceSelection();

    SupportListModel *m_model;
    Form m_form;
    QLabel *m_count;
    QListView *m_view;
    SupportRowDelegate *m_delegate;
    QLabel *m_empty;
    QLineEdit *m_filter;
    QLabel *m_filterCount;
    QLabel *m_noMatch;
    Strings m_strings;
    int m_total = -1; // the room's supports, when a filter may hide some of them
    Qt::KeyboardModifiers m_clickModifiers;
    bool m_syncing = false;
};

} // namespace tavolune
