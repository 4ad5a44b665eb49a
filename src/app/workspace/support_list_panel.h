#pragma once

#include "app/theme/tavol_theme.h"
#include "l10n/strings.h"

#include <QListView>
#include <QWidget>

class QLabel;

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
    // Shows id as selected without telling anyone: the state is the one that chose it.
    void showSelected(const QString &id);
    // The rectangle of a row in this panel's coordinates (for scrolling the page to it).
    QRect rowRect(const QString &id) const;

signals:
    // The user moved the selection (pointer, keys or the accessibility interface).
    void supportChosen(const QString &id);
    // The user clicked a row, or pressed Enter on it.
    void rowActivated(const QString &id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshCount();
    void fitHeight();

    SupportListModel *m_model;
    Form m_form;
    QLabel *m_count;
    QListView *m_view;
    SupportRowDelegate *m_delegate;
    QLabel *m_empty;
    bool m_syncing = false;
};

} // namespace tavolune
