#include "tests/app/form_test_support.h"

#include "app/widgets/floating_label_field.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

namespace tavolune::testing {

void clickAt(QWidget *window, QPoint pos)
{
    QWidget *target = window->childAt(pos);
    if (!target)
        target = window;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, pos));
}

void clickCentreOf(QWidget *widget)
{
    QWidget *window = widget->window();
    clickAt(window, widget->mapTo(window, widget->rect().center()));
}

bool shownInViewport(const QWidget *widget)
{
    if (!widget->isVisible())
        return false;
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (const auto *area = qobject_cast<const QScrollArea *>(w)) {
            const QWidget *viewport = area->viewport();
            const QRect where(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
            return viewport->rect().contains(where);
        }
    }
    return true;
}

void expectFieldsNamedByTheirLabels(const QWidget *root)
{
    const QList<FloatingLabelField *> fields = root->findChildren<FloatingLabelField *>();
    EXPECT_FALSE(fields.isEmpty());
    for (const FloatingLabelField *field : fields) {
        const QString label = field->label()->text();
        SCOPED_TRACE(label.toStdString());
        EXPECT_FALSE(label.isEmpty());
        QAccessibleInterface *edit = QAccessible::queryAccessibleInterface(field->lineEdit());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(QAccessible::Name), label);
        EXPECT_EQ(edit->role(), QAccessible::EditableText);
    }
}

} // namespace tavolune::testing
