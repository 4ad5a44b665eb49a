#pragma once

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class QLabel;

namespace tavolune {

// The seven colours offered for each surface, in the order they are shown.
const QList<quint32> &paletteChoices();
// "#RRGGBB" in upper case: the tooltip of a colour choice.
QString colorTooltip(quint32 argb);

// One colour choice: a disc 28 across; the current one has a ring and a white check mark.
class ColorDisc final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColorDisc)

public:
    ColorDisc(quint32 argb, QWidget *parent = nullptr);
    quint32 argb() const { return m_argb; }
    bool isCurrent() const { return m_current; }
    void setCurrent(bool current, const QColor &ringColor);
    QSize sizeHint() const override { return QSize(28, 28); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    quint32 m_argb;
    bool m_current = false;
    QColor m_ring;
};

// A surface's label with its seven colour choices, wrapping when the row is too narrow.
// Clicking a choice emits colorChosen, even for the current colour.
class PaletteRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaletteRow)

public:
    static constexpr int kLabelWidth = 78;
    static constexpr int kGap = 8;

    explicit PaletteRow(QWidget *parent = nullptr);

    void setLabel(const QString &label);
    // A colour that is none of the seven selects nothing.
    void setCurrent(quint32 argb, const QColor &ringColor);
    const QList<ColorDisc *> &discs() const { return m_discs; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void colorChosen(quint32 argb);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QRect> discGeometry(int width) const;

    QLabel *m_label;
    QList<ColorDisc *> m_discs;
};

} // namespace tavolune
