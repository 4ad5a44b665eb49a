#include "app/widgets/accessible_roles.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QLabel>

#include <mutex>

namespace tavolune {

namespace {

constexpr char kChoiceProperty[] = "tavChoice";
constexpr char kGroupProperty[] = "tavChoiceGroup";
constexpr char kDocumentProperty[] = "tavDocument";
constexpr char kAlertProperty[] = "tavAlert";

// Qt's own button interface toggles a checkable button without a click, so the owner never
// hears of the choice; this one clicks.
class ChoiceAccessible final : public QAccessibleWidget
{
public:
    explicit ChoiceAccessible(QAbstractButton *button)
        : QAccessibleWidget(button, QAccessible::RadioButton)
    {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name)
            return QAccessibleWidget::text(kind);
        // An icon-only choice is named by its tooltip.
        QString name = widget()->accessibleName();
        if (name.isEmpty())
            name = QString(button()->text()).remove(QLatin1Char('&'));
        if (name.isEmpty())
            name = widget()->toolTip();
        return name;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        state.pressed = button()->isDown();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << pressAction() << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (action == pressAction() || action == toggleAction()) {
            if (widget()->isEnabled())
                button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (action == pressAction() || action == toggleAction())
            return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(object()); }
};

// Qt gives a label the static-text role, which screen readers only read when the user walks to it.
class AlertAccessible final : public QAccessibleWidget
{
public:
    explicit AlertAccessible(QLabel *label)
        : QAccessibleWidget(label, QAccessible::AlertMessage)
    {}

    QString text(QAccessible::Text kind) const override
    {
        const QString own = QAccessibleWidget::text(kind);
        if ((kind == QAccessible::Name || kind == QAccessible::Description) && own.isEmpty())
            return static_cast<QLabel *>(object())->text();
        return own;
    }
};

QAccessibleInterface *choiceInterface(const QString &, QObject *object)
{
    auto *button = qobject_cast<QAbstractButton *>(object);
    if (button && button->property(kChoiceProperty).toBool())
        return new ChoiceAccessible(button);
    // A group named after what its choices set, so that a screen reader says "Floor" before
    // the three "Terracotta" of the three surfaces.
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget && !button && widget->property(kGroupProperty).toBool())
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    if (widget && widget->property(kDocumentProperty).toBool())
        return new QAccessibleWidget(widget, QAccessible::Document);
    auto *label = qobject_cast<QLabel *>(object);
    if (label && label->property(kAlertProperty).toBool())
        return new AlertAccessible(label);
    return nullptr;
}

void installFactory()
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(choiceInterface); });
}

} // namespace

void markAsChoice(QAbstractButton *button)
{
    installFactory();
    button->setCheckable(true);
    button->setProperty(kChoiceProperty, true);
    // A button checked before it was marked (a widget of a lower layer choosing its initial
    // state) may already have Qt's plain interface cached: drop it, so that the next query goes
    // through the factory above.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(button);
        made && made->role() != QAccessible::RadioButton)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void markAsChoiceGroup(QWidget *group)
{
    installFactory();
    group->setProperty(kGroupProperty, true);
}

void markAsAlert(QLabel *label)
{
    installFactory();
    label->setProperty(kAlertProperty, true);
}

void markAsDocument(QAbstractScrollArea *area, const QString &name)
{
    installFactory();
    area->setProperty(kDocumentProperty, true);
    area->setAccessibleName(name);
}

} // namespace tavolune
