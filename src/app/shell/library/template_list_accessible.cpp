// The template cards as the accessibility interface sees them: a list whose items are named by
// their template and its description. Pressing a card edits it, as Enter does; its menu, delete
// and view-reset actions do what the card's buttons and keys do.

#include "app/shell/library/template_list.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

namespace tavolune {

namespace {

// The card's own action names beside Qt's standard ones; doAction and keyBindingsForAction compare
// against these same strings.
const QString kDeleteAction = QStringLiteral("delete");
const QString kResetAction = QStringLiteral("resetView");

// One card seen as a list item and known only by its row. It holds no widget of its own, so
// object() is null and every answer is read from the view and its model. It also serves as its own
// action interface.
class TemplateCardAccessible final
    : public QAccessibleInterface
    , public QAccessibleActionInterface
{
public:
    TemplateCardAccessible(TemplateListView *list, int row)
        : m_list(list)
        , m_row(row)
    {}

    // A card stays valid only while the view exists and its row is inside the model. The card for
    // row 5 turns invalid once the model shrinks to 5 rows, and the other methods then answer
    // empty.
    bool isValid() const override
    {
        return m_list && m_row >= 0 && m_row < m_list->templateModel()->rowCount();
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    // The parent is the view's own interface, which the factory below supplies.
    QAccessibleInterface *parent() const override
    {
        return m_list ? QAccessible::queryAccessibleInterface(m_list.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    // The name is the display text and the description is DescriptionRole; other kinds of text are
    // empty.
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        const QModelIndex index = m_list->templateModel()->index(m_row);
        if (t == QAccessible::Name)
            return index.data(Qt::DisplayRole).toString();
        if (t == QAccessible::Description)
            return index.data(TemplateListModel::DescriptionRole).toString();
        return QString();
    }
    // The names come from the model, so setting text does nothing.
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        // cardRect is in viewport coordinates: its top-left is mapped to the screen and its size
        // is kept.
        const QRect local = m_list->cardRect(m_row);
        return QRect(m_list->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        // Selection follows the view's current index; the current card counts as focused only
        // while the view itself holds the focus.
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const bool current = m_list->currentIndex().row() == m_row;
        s.focusable = true;
        s.selectable = true;
        s.selected = current;
        s.focused = current && m_list->hasFocus();
        s.hasPopup = true;
        // A card is invisible and offscreen when no part of its rect meets the viewport's visible
        // region, for instance when it is scrolled away.
        s.invisible
            = m_list->viewport()->visibleRegion().intersected(m_list->cardRect(m_row)).isEmpty();
        s.offscreen = s.invisible;
        return s;
    }

    // Only the action interface is offered; any other type gives null.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }

    QStringList actionNames() const override
    {
        return {pressAction(), showMenuAction(), kDeleteAction, kResetAction, setFocusAction()};
    }
    QString localizedActionName(const QString &name) const override
    {
        // Qt's own localized names cover the standard actions, and the description reuses the
        // name.
        return QAccessibleActionInterface::localizedActionName(name);
    }
    QString localizedActionDescription(const QString &name) const override
    {
        return localizedActionName(name);
    }
    void doAction(const QString &name) override
    {
        // Every valid action first makes this card current, so the edit, menu, delete or reset
        // that follows acts on the card the view shows as current. An unknown name only moves the
        // current index.
        if (!isValid())
            return;
        QPointer<TemplateListView> list = m_list;
        list->setCurrentIndex(list->templateModel()->index(m_row));
        if (name == setFocusAction())
            list->setFocus(Qt::OtherFocusReason);
        else if (name == pressAction())
            emit list->editRequested(m_row);
        else if (name == showMenuAction())
            list->openActions(m_row);
        else if (name == kDeleteAction)
            emit list->deleteRequested(m_row);
        else if (name == kResetAction)
            list->templateModel()->resetRotation(m_row);
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        // These match the keys the view handles. Reset and focus have no key.
        if (name == pressAction())
            return {QStringLiteral("Return")};
        if (name == showMenuAction())
            return {QStringLiteral("Menu")};
        if (name == kDeleteAction)
            return {QStringLiteral("Delete")};
        return {};
    }

private:
    // QPointer turns null when the view is destroyed, so isValid fails instead of reaching a
    // deleted widget.
    QPointer<TemplateListView> m_list;
    int m_row;
};

// The view as a List whose children are its cards, one per model row, made on first request.
class TemplateListAccessible final : public QAccessibleWidget
{
public:
    explicit TemplateListAccessible(TemplateListView *list)
        : QAccessibleWidget(list, QAccessible::List)
    {}

    ~TemplateListAccessible() override
    {
        // The card interfaces were registered with QAccessible, so they are deleted through it by
        // id.
        for (QAccessible::Id id : std::as_const(m_cards))
            QAccessible::deleteAccessibleInterface(id);
    }

    TemplateListView *list() const { return static_cast<TemplateListView *>(widget()); }

    int childCount() const override { return list()->templateModel()->rowCount(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // A row's card is made and registered once, so repeated requests return the same
        // interface. Rows out of range get null.
        if (!m_cards.contains(index)) {
            m_cards.insert(index, QAccessible::registerAccessibleInterface(
                                      new TemplateCardAccessible(list(), index)));
        }
        return QAccessible::accessibleInterface(m_cards.value(index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Only cards already made can be found; the search is linear over the cache.
        for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The point arrives in screen coordinates and is mapped into the viewport before the row
        // is looked up.
        const QModelIndex index = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        // There is a focused card only while the view has the focus and a current index.
        return list()->hasFocus() && list()->currentIndex().isValid()
                   ? child(list()->currentIndex().row())
                   : nullptr;
    }

private:
    // Row to registered id. It is mutable because the const child() fills it.
    mutable QHash<int, QAccessible::Id> m_cards;
};

QAccessibleInterface *listFactory(const QString &className, QObject *object)
{
    // The factory answers only for the view's namespaced class name and returns null for any other
    // object, leaving it to other factories.
    if (className == QLatin1String("tavolune::TemplateListView") && object
        && object->isWidgetType())
        return new TemplateListAccessible(static_cast<TemplateListView *>(object));
    return nullptr;
}

} // namespace

void installTemplateListAccessibility()
{
    // A function-local static runs its initialiser once, so repeated calls install the factory
    // only once.
    static const bool installed = [] {
        QAccessible::installFactory(listFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace tavolune
