#include "app/widgets/floating_label_field.h"

#include "app/widgets/ui_fonts.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace tavolune {

FloatingLabelField::FloatingLabelField(const QString &label, QWidget *parent)
    : QFrame(parent)
    , m_label(new QLabel(label, this))
    , m_edit(new QLineEdit(this))
{
    setStyleRole(this, "field");
    setCursor(Qt::IBeamCursor);
    setFocusProxy(m_edit);
    m_edit->setAccessibleName(label);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 6, 12, 6);
    column->setSpacing(0);
    column->addWidget(m_label);
    column->addWidget(m_edit);
    setMinimumHeight(54);
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, &FloatingLabelField::updateState);
    updateState();
}

QString FloatingLabelField::text() const
{
    return m_edit->text();
}

void FloatingLabelField::setText(const QString &text)
{
    m_edit->setText(text);
}

void FloatingLabelField::setLabel(const QString &label)
{
    m_label->setText(label);
    m_edit->setAccessibleName(label);
}

bool FloatingLabelField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        updateState();
    return QFrame::eventFilter(watched, event);
}

void FloatingLabelField::updateState()
{
    const bool focused = m_edit->hasFocus();
    const bool floating = focused || !m_edit->text().isEmpty();
    // Resting, the label takes the text's place: the line edit shrinks to nothing under it.
    m_floating = floating;
    setUiFont(m_label, floating ? 11 : 15);
    m_edit->setMaximumHeight(floating ? QWIDGETSIZE_MAX : 0);
    setProperty("focused", focused);
    style()->unpolish(this);
    style()->polish(this);
}

} // namespace tavolune
