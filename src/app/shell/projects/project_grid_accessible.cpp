// The project cards as the accessibility interface sees them: a list whose items are the cards,
// named by their project, each with its save and actions buttons. Pressing a card opens the
// project, as a click does.

#include "app/shell/projects/project_card_text.h"
#include "app/shell/projects/project_grid.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

namespace tavolune {

namespace {

const QString kSaveAction = QStringLiteral("save");

class CardPartAccessible final
    : public QAccessibleInterface
    , public QAccessibleActionInterface
{
public:
    CardPartAccessible(ProjectGrid *grid, int index, ProjectGrid::Part part)
        : m_grid(grid)
        , m_index(index)
        , m_part(part)
    {}

    ~CardPartAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_buttons))
            QAccessible::deleteAccessibleInterface(id);
    }

    bool isValid() const override { return m_grid && m_grid->projectAt(m_index); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface *button = child(i);
            if (button->rect().contains(x, y))
                return button;
        }
        return nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        if (!m_grid)
            return nullptr;
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(m_grid);
        return m_part == ProjectGrid::Part::card ? list : list->child(m_index);
    }
    QAccessibleInterface *child(int index) const override
    {
        if (m_part != ProjectGrid::Part::card || index < 0 || index >= childCount())
            return nullptr;
        const auto part = index == 0 ? ProjectGrid::Part::save : ProjectGrid::Part::menu;
        if (!m_buttons.contains(index)) {
            m_buttons.insert(index, QAccessible::registerAccessibleInterface(
                                        new CardPartAccessible(m_grid, m_index, part)));
        }
        return QAccessible::accessibleInterface(m_buttons.value(index));
    }
    int childCount() const override { return m_part == ProjectGrid::Part::card ? 2 : 0; }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int i = 0; i < childCount(); ++i) {
            if (this->child(i) == child)
                return i;
        }
        return -1;
    }

    QString text(QAccessible::Text t) const override
    {
        const Project *project = m_grid ? m_grid->projectAt(m_index) : nullptr;
        if (!project)
            return QString();
        switch (m_part) {
        case ProjectGrid::Part::card:
            if (t == QAccessible::Name)
                return project->name;
            if (t == QAccessible::Description)
                return projectSubtitle(*project);
            return QString();
        case ProjectGrid::Part::save:
            return t == QAccessible::Name ? m_grid->saveTooltip() : QString();
        case ProjectGrid::Part::menu:
            return t == QAccessible::Name ? m_grid->actionsTooltip() : QString();
        }
        return QString();
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect local = m_grid->partRect(m_index, m_part);
        return QRect(m_grid->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override
    {
        return m_part == ProjectGrid::Part::card ? QAccessible::ListItem : QAccessible::Button;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = m_part == ProjectGrid::Part::card;
        s.focused = s.focusable && m_grid->hasFocus() && m_grid->currentIndex() == m_index;
        s.selectable = s.focusable;
        s.selected = s.focusable && m_grid->currentIndex() == m_index;
        s.invisible
            = m_grid->visibleRegion().intersected(m_grid->partRect(m_index, m_part)).isEmpty();
        s.offscreen = s.invisible;
        s.hasPopup = m_part == ProjectGrid::Part::menu;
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
        switch (m_part) {
        case ProjectGrid::Part::card:
            return {pressAction(), showMenuAction(), kSaveAction, setFocusAction()};
        case ProjectGrid::Part::save:
            return {pressAction()};
        case ProjectGrid::Part::menu:
            return {pressAction(), showMenuAction()};
        }
        return {};
    }
    QString localizedActionName(const QString &name) const override
    {
        if (name == kSaveAction && m_grid)
            return m_grid->saveTooltip();
        return QAccessibleActionInterface::localizedActionName(name);
    }
    QString localizedActionDescription(const QString &name) const override
    {
        return localizedActionName(name);
    }
    void doAction(const QString &name) override
    {
        if (!isValid())
            return;
        QPointer<ProjectGrid> grid = m_grid;
        if (name == setFocusAction()) {
            grid->setFocus(Qt::OtherFocusReason);
            grid->setCurrentIndex(m_index);
            return;
        }
        if (m_part == ProjectGrid::Part::card) {
            if (name == pressAction())
                grid->activate(m_index, ProjectGrid::Part::card);
            else if (name == showMenuAction())
                grid->activate(m_index, ProjectGrid::Part::menu);
            else if (name == kSaveAction)
                grid->activate(m_index, ProjectGrid::Part::save);
            return;
        }
        if (name == pressAction() || name == showMenuAction())
            grid->activate(m_index, m_part);
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (m_part != ProjectGrid::Part::card)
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
    int m_index;
    ProjectGrid::Part m_part;
    mutable QHash<int, QAccessible::Id> m_buttons;
};

class ProjectGridAccessible final : public QAccessibleWidget
{
public:
    explicit ProjectGridAccessible(ProjectGrid *grid)
        : QAccessibleWidget(grid, QAccessible::List)
    {}

    ~ProjectGridAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_cards))
            QAccessible::deleteAccessibleInterface(id);
    }

    ProjectGrid *grid() const { return static_cast<ProjectGrid *>(widget()); }

    int childCount() const override { return grid()->cardCount(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        if (!m_cards.contains(index)) {
            m_cards.insert(index, QAccessible::registerAccessibleInterface(new CardPartAccessible(
                                      grid(), index, ProjectGrid::Part::card)));
        }
        return QAccessible::accessibleInterface(m_cards.value(index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint local = grid()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i) {
            if (grid()->cardRect(i).contains(local))
                return child(i);
        }
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        return grid()->hasFocus() ? child(grid()->currentIndex()) : nullptr;
    }

private:
    mutable QHash<int, QAccessible::Id> m_cards;
};

QAccessibleInterface *gridFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("tavolune::ProjectGrid") && object && object->isWidgetType())
        return new ProjectGridAccessible(static_cast<ProjectGrid *>(object));
    return nullptr;
}

} // namespace

void installProjectGridAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(gridFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace tavolune
