#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QStringList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace tavolune {

struct TavolTheme;

// One 40-high row of the sidebar: icon and name; the selected one has a tinted background and a
// bar at its left edge, the hovered one a light tint, the focused one a ring. It is checked while
// its section is shown (see markAsChoice).
class SidebarEntry final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SidebarEntry)

public:
    SidebarEntry(const QString &name, const QIcon &icon, const TavolTheme &theme,
                 QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(160, 40); }

protected:
    void nextCheckState() override {}
    void paintEvent(QPaintEvent *event) override;

private:
    QIcon m_icon;
    QColor m_selectedBackground, m_hoverBackground, m_bar, m_text, m_focus;
};

// The wide layout's list of sections, with the product's version at the bottom.
class DesktopSidebar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopSidebar)

public:
    static constexpr int kWidth = 202;

    DesktopSidebar(const QString &heading, const QStringList &names, const QList<QIcon> &icons,
                   int selected, const TavolTheme &theme, QWidget *parent = nullptr);

    int selected() const { return m_selected; }
    void setSelected(int index);

signals:
    void sectionChosen(int index);

private:
    QList<SidebarEntry *> m_entries;
    int m_selected;
};

} // namespace tavolune
