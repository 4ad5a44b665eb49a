#pragma once

#include <QIcon>
#include <QStringList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace tavolune {

struct TavolTheme;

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
    class Entry;
    QList<Entry *> m_entries;
    int m_selected;
};

} // namespace tavolune
