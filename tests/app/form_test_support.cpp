/*
 * Implements the form test helpers: clicks delivered to whatever widget lies under a point, a
 * check that a widget sits wholly inside its nearest scroll area's viewport, and expectations on
 * the accessible names of fields and on dialog button boxes.
 */
#include "tests/app/form_test_support.h"

#include "app/widgets/floating_label_field.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTest>

namespace tavolune::testing {

void clickAt(QWidget *window, QPoint pos)
{
    // childAt gives the deepest visible child at pos; if there is none, the window takes the
    // click. pos is then remapped into the target's own coordinates.
    QWidget *target = window->childAt(pos);
    if (!target)
        target = window;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, pos));
}

void clickCentreOf(QWidget *widget)
{
    QWidget *window = widget->window();
    // The centre is mapped into window coordinates, so the click goes to whatever lies on top
    // there.
    clickAt(window, widget->mapTo(window, widget->rect().center()));
}

bool shownInViewport(const QWidget *widget)
{
    if (!widget->isVisible())
        return false;
    // Only the nearest enclosing scroll area counts; a visible widget outside any scroll area is
    // taken as shown.
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (const auto *area = qobject_cast<const QScrollArea *>(w)) {
            const QWidget *viewport = area->viewport();
            // The widget's whole rectangle in viewport coordinates; contains() requires all of it
            // inside, so a partly scrolled-away widget fails.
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

void expectPlatformDialogActions(const QPushButton *confirm, const QPushButton *cancel)
{
    ASSERT_NE(confirm, nullptr);
    ASSERT_NE(cancel, nullptr);
    const auto *box = qobject_cast<const QDialogButtonBox *>(confirm->parentWidget());
    ASSERT_NE(box, nullptr) << "the buttons are laid out by hand";
    EXPECT_EQ(cancel->parentWidget(), box);
    // const_cast is needed because buttonRole takes a non-const pointer.
    EXPECT_EQ(box->buttonRole(const_cast<QPushButton *>(confirm)), QDialogButtonBox::AcceptRole);
    EXPECT_EQ(box->buttonRole(const_cast<QPushButton *>(cancel)), QDialogButtonBox::RejectRole);
    EXPECT_TRUE(confirm->isDefault());
    const auto layout = QDialogButtonBox::ButtonLayout(
        box->style()->styleHint(QStyle::SH_DialogButtonLayout, nullptr, box));
    // The Windows and KDE layouts put confirm left of cancel, and the other layouts put it to the
    // right. The positions are compared only while the box is shown, when it has been laid out.
    const bool confirmFirst
        = layout == QDialogButtonBox::WinLayout || layout == QDialogButtonBox::KdeLayout;
    if (box->isVisible()) {
        EXPECT_EQ(confirm->x() < cancel->x(), confirmFirst);
    }
}

} // namespace tavolune::testing
