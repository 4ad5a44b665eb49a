/*
 * Builds a section's heading row. In the wide layout the text label comes from makeHeading and no
 * icon label is made; in the narrow one an icon label comes before a title of size 21. setText
 * fills the text and repaints the icon, if there is one, in the theme's onSurface colour, and
 * addAction puts widgets on the same row after the text.
 */
#include "app/shell/section_heading.h"

#include "app/shell/shell_blocks.h"
#include "app/shell/shell_inputs.h"
#include "app/widgets/ui_fonts.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tavolune {

SectionHeading::SectionHeading(IconKind icon, bool wide, QWidget *parent)
    : QWidget(parent)
    , m_iconKind(icon)
    , m_wide(wide)
    , m_text(wide ? makeHeading(QString(), this) : new QLabel(this))
{
    m_text->setObjectName(QStringLiteral("sectionHeading"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    if (!wide) {
        m_icon = new QLabel(this);
        row->addWidget(m_icon);
        setUiFont(m_text, 21, QFont::DemiBold);
    }
    row->addWidget(m_text, 1);
}

void SectionHeading::setText(const QString &text, const ShellInputs &inputs)
{
    m_text->setText(text);
    // m_icon stays null in the wide layout, so only the narrow heading gets a pixmap.
    if (m_icon)
        m_icon->setPixmap(lineIcon(m_iconKind, inputs.theme().onSurface, 22).pixmap(22, 22));
}

void SectionHeading::addAction(QWidget *action)
{
    // The text was added with stretch 1, so each action sits at its natural width on the right.
    layout()->addWidget(action);
}

} // namespace tavolune
