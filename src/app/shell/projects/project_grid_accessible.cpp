// The project cards as the accessibility interface sees them: the grid's list, whose items are
// the cards, named and described by the model, each with its save and actions buttons. The view
// already tells the interface which card is current and when the list changes; what it cannot
// give is what a card does, which lives here: pressing a card opens it as a click does.

#include "app/shell/projects/project_grid.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

namespace tavolune {

namespace {

using Part = ProjectGrid::Part;
// The action name for saving. It is not one of Qt's standard action names, so localizedActionName
// maps it to the grid's save text and keyBindingsForAction maps it to the platform's save
// shortcut.
const QString kSaveAction = QStringLiteral("save");

// A card (a list item) or one of its two buttons, found by row: the model's rows are the cards.
class CardAccessible final
    : public QAccessibleInterface
    , public QAccessibleActionInterface
{
public:
    // One class serves three parts, chosen by m_part: the card itself, a list item with two button
    // children, or its save or menu button. Each button keeps its card's row, so it shares the
    // card's validity and geometry.
    CardAccessible(ProjectGrid *grid, int row, Part part)
        : m_grid(grid)
        , m_row(row)
        , m_part(part)
    {}
    // The buttons were registered by child() and are owned by the registry through their ids. A
    // zero id marks a button that was never asked for.
    ~CardAccessible() override
    {
        for (QAccessible::Id id : m_buttons) {
            if (id)
                QAccessible::deleteAccessibleInterface(id);
        }
    }

    int row() const { return m_row; }
    bool isCard() const { return m_part == Part::card; }

    // Valid while the grid lives and still has a project at this row. If the rows shift, the same
    // interface answers for whatever project now sits at the row.
    bool isValid() const override { return m_grid && m_grid->projectAt(m_row); }
    // No QObject backs a card or a button, so these interfaces are reached only through the list's
    // child() and this class's child().
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        QAccessibleInterface *list
            = m_grid ? QAccessible::queryAccessibleInterface(m_grid) : nullptr;
        // A card's parent is the grid's list interface. A button's parent is the card that list
        // hands out for the same row, so it is the same registered card interface.
        return isCard() || !list ? list : list->child(m_row);
    }
    // Index 0 is the save button and index 1 is the actions button, as child() builds them.
    int childCount() const override { return isCard() ? 2 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Created on first request and kept by id, so repeated queries return the same pointer,
        // which indexOfChild compares against.
        if (!m_buttons[index]) {
            m_buttons[index] = QAccessible::registerAccessibleInterface(
                new CardAccessible(m_grid, m_row, index == 0 ? Part::save : Part::menu));
        }
        return QAccessible::accessibleInterface(m_buttons[index]);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int i = 0; i < childCount(); ++i) {
            if (this->child(i) == child)
                return i;
        }
        return -1;
    }
    // x and y are screen coordinates, because rect() maps each part to global coordinates.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i) {
            if (child(i)->rect().contains(x, y))
                return child(i);
        }
        return nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        // A button's only text is its name, taken from the grid's labels. A card's name and
        // description come from the model's row.
        if (!isCard() && t == QAccessible::Name)
            return m_part == Part::save ? m_grid->saveText() : m_grid->actionsText();
        const QModelIndex index = m_grid->projectModel()->index(m_row);
        if (isCard() && t == QAccessible::Name)
            return index.data(Qt::DisplayRole).toString();
        if (isCard() && t == QAccessible::Description)
            return index.data(Qt::AccessibleDescriptionRole).toString();
        return QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect local = m_grid->partRect(m_row, m_part);
        // partRect is in viewport coordinates. Only the top-left corner is mapped to the screen;
        // the size stays the same.
        return QRect(m_grid->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override
    {
        return isCard() ? QAccessible::ListItem : QAccessible::Button;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        // An invalid part reports nothing but invalid, since the grid may be gone.
        s.invalid = !isValid();
        if (s.invalid)
            return s;
        // Only a card can be current or focused. Buttons are neither focusable nor selectable, and
        // only the menu button announces a popup.
        const bool current = isCard() && m_grid->currentRow() == m_row;
        s.focusable = s.selectable = isCard();
        s.selected = current;
        s.focused = current && m_grid->hasFocus();
        s.hasPopup = m_part == Part::menu;
        // A part scrolled out of the viewport's visible region reports both invisible and
        // offscreen.
        s.invisible = m_grid->viewport()
                          ->visibleRegion()
                          .intersected(m_grid->partRect(m_row, m_part))
                          .isEmpty();
        s.offscreen = s.invisible;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }

    QStringList actionNames() const override
    {
        // A card offers press, show menu, save and set focus. The menu button offers press and
        // show menu; the save button offers only press.
        if (isCard())
            return {pressAction(), showMenuAction(), kSaveAction, setFocusAction()};
        return m_part == Part::menu ? QStringList{pressAction(), showMenuAction()}
                                    : QStringList{pressAction()};
    }
    QString localizedActionName(const QString &name) const override
    {
        return name == kSaveAction && m_grid
                   ? m_grid->saveText()
                   : QAccessibleActionInterface::localizedActionName(name);
    }
    QString localizedActionDescription(const QString &name) const override
    {
        // There is no separate description: the localized name serves as one.
        return localizedActionName(name);
    }
    void doAction(const QString &name) override
    {
        if (!isValid())
            return;
        // Takes focus and makes this card current, after which the list's focusChild answers with
        // this card.
        if (name == setFocusAction() && isCard()) {
            m_grid->setFocus(Qt::OtherFocusReason);
            m_grid->setCurrentIndex(m_grid->projectModel()->index(m_row));
        } else if (name == kSaveAction && isCard()) {
            m_grid->activate(m_row, Part::save);
        } else if (name == showMenuAction() && m_part != Part::save) {
            m_grid->activate(m_row, Part::menu);
        } else if (name == pressAction()) {
            // Pressing activates this part, so pressing a card opens it as a click does.
            m_grid->activate(m_row, m_part);
        }
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        // Only cards report key bindings: Return presses, the Menu key shows the menu, and the
        // platform's save shortcut saves.
        if (!isCard())
            return {};
        if (name == pressAction())
            return {QStringLiteral("Return")};
        if (name == showMenuAction())
            return {QStringLiteral("Menu")};
        if (name == kSaveAction)
            return {QKeySequence(QKeySequence::Save).toString()};
        return {};
    }

private:
    QPointer<ProjectGrid> m_grid;
    int m_row;
    Part m_part;
    // Ids of the save and menu buttons. They are filled by the const child(), hence mutable.
    mutable QAccessible::Id m_buttons[2] = {0, 0};
};

// Qt's own list interface for a view gives its cells no actions: this one keeps its role and
// name and hands out the cards above, found by the view's index under a point and current index.
class ProjectGridAccessible final : public QAccessibleWidget
{
public:
    // Keeps Qt's List role on the grid widget, while the children come from this class instead of
    // the view's cells.
    explicit ProjectGridAccessible(ProjectGrid *grid)
        : QAccessibleWidget(grid, QAccessible::List)
    {}
    // Deleting each card also deletes its buttons, through the card's destructor.
    ~ProjectGridAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_cards))
            QAccessible::deleteAccessibleInterface(id);
    }

    ProjectGrid *grid() const { return static_cast<ProjectGrid *>(widget()); }

    // The grid's cardCount bounds the children; any row outside it yields null.
    int childCount() const override { return grid()->cardCount(); }
    QAccessibleInterface *child(int row) const override
    {
        if (row < 0 || row >= childCount())
            return nullptr;
        // Cards are cached by row, not by project: after the list changes, the interface for row 3
        // speaks for whatever project is now at row 3.
        QAccessible::Id &id = m_cards[row];
        if (!id)
            id = QAccessible::registerAccessibleInterface(
                new CardAccessible(grid(), row, Part::card));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *card = dynamic_cast<const CardAccessible *>(child);
        // A button, or a card whose row no longer holds a project, gives -1.
        return card && card->isCard() && card->isValid() ? card->row() : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The global point is mapped into viewport coordinates, where indexAt works.
        const QModelIndex index = grid()->indexAt(grid()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        // The current card counts as focused only while the grid itself has focus.
        return grid()->hasFocus() ? child(grid()->currentRow()) : nullptr;
    }

private:
    // Maps each row to its registered card id; filled on demand by the const child().
    mutable QHash<int, QAccessible::Id> m_cards;
};

QAccessibleInterface *gridFactory(const QString &className, QObject *object)
{
    // Matches the grid by its namespace-qualified class name, and only for widgets, since
    // QAccessibleWidget wraps a QWidget.
    if (className == QLatin1String("tavolune::ProjectGrid") && object && object->isWidgetType())
        return new ProjectGridAccessible(static_cast<ProjectGrid *>(object));
    return nullptr;
}

} // namespace

void installProjectGridAccessibility()
{
    // The static initializer runs only on the first call, so the factory is installed once however
    // many grids call this.
    static const bool installed = [] {
        QAccessible::installFactory(gridFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace tavolune
