#pragma once

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class QLabel;

namespace tavolune {

class Strings;

// The seven colours offered for each surface, in the order they are shown.
const QList<quint32> &paletteChoices();
// "#RRGGBB" in upper case: the tooltip of a colour choice.
QString colorTooltip(quint32 argb);
// What a colour is called, for those who cannot see it: "Bleu ciel" / "Sky blue" for the
// choices, "Couleur personnalisée #RRGGBB" for any other.
QString colorName(quint32 argb, const Strings &strings);

// One colour choice: a disc 28 across with a margin around it for its hover and focus rings;
// the current one has a ring and a white check mark. It is checked while current (see
// markAsChoice).
class ColorDisc final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColorDisc)

public:
    static constexpr int kDisc = 28;
    static constexpr int kMargin = 4;
    static constexpr int kSide = kDisc + 2 * kMargin;

    ColorDisc(quint32 argb, QWidget *parent = nullptr);
    quint32 argb() const { return m_argb; }
    bool isCurrent() const { return isChecked(); }
    void setCurrent(bool current, const QColor &ringColor);
    void setFocusColor(const QColor &color);
    QSize sizeHint() const override { return QSize(kSide, kSide); }

protected:
    void nextCheckState() override {}
    void paintEvent(QPaintEvent *event) override;

private:
    quint32 m_argb;
    QColor m_ring;
    QColor m_focus;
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

    // The surface's name and the colours' names in the table's language.
    void setTexts(const QString &label, const Strings &strings);
    // A colour that is none of the seven selects nothing.
    void setCurrent(quint32 argb, const QColor &ringColor, const QColor &focusColor);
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
