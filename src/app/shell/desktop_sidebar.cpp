/*
 * Draws the wide layout's sidebar: a fixed-width column with a small heading, one SidebarEntry per
 * name and a muted version line pushed to the bottom. Each entry is a button painted by hand from
 * colours taken from the theme when it is built. A click emits sectionChosen with that entry's
 * index. setSelected checks the entry whose index matches and unchecks all the others.
 */
#include "app/shell/desktop_sidebar.h"

#include "app/theme/tavol_theme.h"
#include "app/widgets/accessible_roles.h"
#include "app/widgets/ui_fonts.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavolune {

SidebarEntry::SidebarEntry(const QString &name, const QIcon &icon, const TavolTheme &theme,
                           QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_selectedBackground(theme.secondaryContainer())
    , m_hoverBackground(theme.onSurface)
    , m_bar(theme.primary)
    , m_text(theme.onSurface)
    , m_focus(theme.focusRing())
{
    markAsChoice(this);
    // The theme colours are copied, then made translucent: the selection fill at 62 percent
    // opacity, and the hover fill a faint 6 percent wash of the text colour.
    m_selectedBackground.setAlphaF(0.62f);
    m_hoverBackground.setAlphaF(0.06f);
    setText(name);
    setFixedHeight(40);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Reached with Tab; a click does not take the focus, so its ring shows only for the keyboard.
    setFocusPolicy(Qt::TabFocus);
}

void SidebarEntry::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The painted box is inset 8 pixels on each side: on a 200-wide entry it runs from x 8 to x
    // 192.
    const QRectF box = QRectF(rect()).adjusted(8, 0, -8, 0);
    QPainterPath path;
    path.addRoundedRect(box, 8, 8);
    if (isChecked()) {
        painter.fillPath(path, m_selectedBackground);
        // The accent bar is 2 pixels wide and stops 8 pixels short of the top and bottom, so on
        // the 40-pixel height it is 24 pixels tall.
        painter.fillRect(QRectF(box.left(), box.top() + 8, 2, box.height() - 16), m_bar);
    } else if (underMouse() || isDown()) {
        painter.fillPath(path, m_hoverBackground);
    }
    if (hasFocus()) {
        painter.setPen(QPen(m_focus, 2));
        // The ring is drawn one pixel inside the box with radius 7, so the 2-pixel pen follows the
        // rounded fill without spilling past it.
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 7, 7);
    }
    // The 17-pixel icon sits 14 pixels into the box and is centred vertically: (40 − 17) / 2 = 11
    // in integer division.
    m_icon.paint(&painter, QRect(int(box.left()) + 14, (height() - 17) / 2, 17, 17));
    painter.setPen(m_text);
    painter.setFont(uiFont(13, isChecked() ? QFont::DemiBold : QFont::Normal));
    // The text starts 44 pixels into the box, past the icon, and stops 8 pixels short of its right
    // edge.
    painter.drawText(box.adjusted(44, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
}

DesktopSidebar::DesktopSidebar(const QString &heading, const QStringList &names,
                               const QList<QIcon> &icons, int selected, const TavolTheme &theme,
                               QWidget *parent)
    : QWidget(parent)
    , m_selected(selected)
{
    setObjectName(QStringLiteral("desktopSidebar"));
    setFixedWidth(kWidth);
    setStyleRole(this, "sidebar");
    setAttribute(Qt::WA_StyledBackground);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 22, 0, 18);
    column->setSpacing(2);
    auto *title = new QLabel(heading, this);
    setUiFont(title, 9, QFont::Bold, 1.25);
    setStyleRole(title, "muted");
    title->setContentsMargins(22, 0, 0, 10);
    column->addWidget(title);
    for (int i = 0; i < names.size(); ++i) {
        // When there are fewer icons than names, icons.value(i) gives a default QIcon rather than
        // reading past the list.
        auto *entry = new SidebarEntry(names[i], icons.value(i), theme, this);
        entry->setObjectName(QStringLiteral("sidebarEntry%1").arg(i));
        // i is captured by value, so each entry reports its own position.
        connect(entry, &QAbstractButton::clicked, this, [this, i] { emit sectionChosen(i); });
        column->addWidget(entry);
        m_entries.append(entry);
    }
    column->addStretch();
    auto *version = new QLabel(QStringLiteral("Tavolune+  \u00b7  0.5.3"), this);
    setUiFont(version, 10);
    setStyleRole(version, "muted");
    version->setContentsMargins(22, 0, 0, 0);
    column->addWidget(version);
    // Applied once every entry exists. An index outside the list leaves every entry unchecked.
    setSelected(selected);
}

void DesktopSidebar::setSelected(int index)
{
    m_selected = index;
    for (int i = 0; i < m_entries.size(); ++i)
        m_entries[i]->setChecked(i == index);
}

} // namespace tavolune
