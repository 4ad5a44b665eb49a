/*
 * Builds the fixed-height title bar of a pushed page: a back tool button tinted with the given
 * icon colour, and the page title stretched beside it. Pressing back finds the nearest enclosing
 * PageStack and pops its top page.
 */
#include "app/widgets/page_header.h"

#include "app/widgets/icons.h"
#include "app/widgets/page_stack.h"
#include "app/widgets/ui_fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace tavolune {

PageHeader::PageHeader(const QString &title, const QString &backTooltip, const QColor &iconColor,
                       QWidget *parent)
    : QWidget(parent)
    , m_back(new QToolButton(this))
{
    setObjectName(QStringLiteral("pageHeader"));
    setProperty("tavRole", QStringLiteral("titleBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(60);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setIcon(lineIcon(IconKind::back, iconColor, 20));
    m_back->setIconSize(QSize(20, 20));
    m_back->setToolTip(backTooltip);
    // The button shows only an icon, so the tooltip also serves as its accessible name.
    m_back->setAccessibleName(backTooltip);
    m_back->setCursor(Qt::PointingHandCursor);
    setStyleRole(m_back, "back");
    auto *label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("pageTitle"));
    setUiFont(label, 18, QFont::DemiBold);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 22, 0);
    row->setSpacing(10);
    row->addWidget(m_back);
    row->addWidget(label, 1);
    // The stack is looked up at click time, so the header may be built before it is placed in a
    // stack; outside any stack the click does nothing.
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (PageStack *stack = PageStack::of(this))
            stack->pop();
    });
}

} // namespace tavolune
