#pragma once

#include <QWidget>

class QHBoxLayout;
class QToolButton;

namespace tavolune {

struct ShellInputs;
class BrandMark;

// "Tavolune+" in its three runs, scaled down when the room is short.
class BrandTitle final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrandTitle)

public:
    explicit BrandTitle(QWidget *parent = nullptr);
    void setMutedColor(const QColor &color);
    // The colour of the "+".
    void setAccentColor(const QColor &color);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_muted;
    QColor m_accent = QColor::fromRgba(0xFF8FCBFF);
};

// The shell's title bar: the mark and the name, and in the narrow layout one icon button per
// section.
class ShellTitleBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShellTitleBar)

public:
    explicit ShellTitleBar(QWidget *parent = nullptr);

    void refresh(const ShellInputs &inputs, bool wide, int section);
    QToolButton *sectionButton(int index) const;

signals:
    void sectionChosen(int index);

private:
    BrandMark *m_mark;
    BrandTitle *m_title;
    QList<QToolButton *> m_buttons; // checked by refresh alone
};

} // namespace tavolune
