#pragma once

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QString>
#include <QWidget>

namespace tavolune::testing {

// Replaces a field's whole text the way a screen reader, voice control or an on-screen keyboard
// does through the accessibility interface: the text changes without any edit by the keyboard.
inline void setTextAccessibly(QWidget *field, const QString &text)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(field);
    ASSERT_NE(accessible, nullptr);
    QAccessibleEditableTextInterface *editable = accessible->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    ASSERT_NE(accessible->textInterface(), nullptr);
    editable->replaceText(0, accessible->textInterface()->characterCount(), text);
    ASSERT_EQ(accessible->textInterface()->text(0, accessible->textInterface()->characterCount()),
              text);
}

} // namespace tavolune::testing
