/*
 * Builds a surface's colour row: a label on the left, then one round button per palette colour,
 * placed and wrapped to the row's width. Each ColorDisc paints itself from its own colour and from
 * the ring and focus colours that the row hands down through setCurrent. The row forwards a disc's
 * click as colorChosen with that disc's colour. colorName and colorTooltip give each disc its
 * accessible name and tooltip, and setTexts renames the discs for a new language. discGeometry is
 * the single source of positions: heightForWidth and resizeEvent both use it, so the height asked
 * for matches where the discs land.
 */
#include "app/shell/palette_row.h"

#include "app/widgets/accessible_roles.h"
#include "l10n/strings.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace tavolune {

const QList<quint32> &paletteChoices()
{
    // A static built once, in display order. Each value has a matching case in colorName.
    static const QList<quint32> choices{0xFFE9A35C, 0xFFD9785D, 0xFF79ADE1, 0xFF63A979,
                                        0xFFB59BE0, 0xFFD7B861, 0xFF84949F};
    return choices;
}

QString colorTooltip(quint32 argb)
{
    // Alpha is masked off and the RGB is padded to six hex digits: 0xFF79ADE1 gives "#79ADE1", and
    // 0x00000A0B gives "#000A0B".
    return QStringLiteral("#%1").arg(argb & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

QString colorName(quint32 argb, const Strings &strings)
{
    // Alpha is forced to opaque before matching, so a choice given with any alpha still gets its
    // name: 0x0079ADE1 matches the sky blue case.
    switch (argb | 0xFF000000u) {
    case 0xFFE9A35C:
        return strings(QStringLiteral("paletteAmber"));
    case 0xFFD9785D:
        return strings(QStringLiteral("paletteTerracotta"));
    case 0xFF79ADE1:
        return strings(QStringLiteral("paletteSkyBlue"));
    case 0xFF63A979:
        return strings(QStringLiteral("paletteGreen"));
    case 0xFFB59BE0:
        return strings(QStringLiteral("paletteLavender"));
    case 0xFFD7B861:
        return strings(QStringLiteral("paletteOchre"));
    case 0xFF84949F:
        return strings(QStringLiteral("paletteSlateGrey"));
    default:
        break;
    }
    // Any other colour gets the custom-colour text followed by its hex tooltip.
    return strings(QStringLiteral("customColour")) + QLatin1Char(' ') + colorTooltip(argb);
}

ColorDisc::ColorDisc(quint32 argb, QWidget *parent)
    : QAbstractButton(parent)
    , m_argb(argb)
{
    markAsChoice(this);
    setFixedSize(kSide, kSide);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Reached with Tab; a click does not take the focus, so its ring shows only for the keyboard.
    setFocusPolicy(Qt::TabFocus);
    setToolTip(colorTooltip(argb));
    // The name is taken from the parent's strings at construction; setTexts replaces it later.
    setAccessibleName(colorName(argb, Strings::of(parent)));
}

void ColorDisc::setCurrent(bool current, const QColor &ringColor)
{
    // The checked state stands for "current". nextCheckState does nothing, so a click never
    // toggles it and only this call changes it.
    setChecked(current);
    m_ring = ringColor;
    update();
}

void ColorDisc::setFocusColor(const QColor &color)
{
    m_focus = color;
    update();
}

void ColorDisc::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(kSide / 2.0, kSide / 2.0);
    constexpr qreal radius = kDisc / 2.0;
    // The focus ring lies outermost: with kDisc 28 the radius is 14, and the ring at 17 with a 2
    // px pen reaches 18, half of kSide. The hover ring at 16.25 shows only on a disc that is
    // neither focused nor checked.
    if (hasFocus()) {
        painter.setPen(QPen(m_focus, 2));
        painter.drawEllipse(centre, radius + 3, radius + 3);
    } else if (underMouse() && !isChecked()) {
        QColor hover = m_ring;
        hover.setAlphaF(0.45f);
        painter.setPen(QPen(hover, 1.5));
        painter.drawEllipse(centre, radius + 2.25, radius + 2.25);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(m_argb));
    painter.drawEllipse(centre, radius, radius);
    if (!isChecked())
        return;
    // The ring sits inside the disc's edge so that it is not clipped.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(m_ring, 2.5));
    // Radius 12.75 with a 2.5 px pen covers 11.5 to 14, so the ring ends exactly at the disc's
    // edge.
    painter.drawEllipse(centre, radius - 1.25, radius - 1.25);
    QPen check(Qt::white, 2.2);
    check.setCapStyle(Qt::RoundCap);
    check.setJoinStyle(Qt::RoundJoin);
    painter.setPen(check);
    // A check mark of size 16, centred.
    painter.translate(kMargin, kMargin);
    QPainterPath mark;
    mark.moveTo(8.0, 14.5);
    mark.lineTo(12.0, 18.5);
    mark.lineTo(20.0, 9.5);
    painter.drawPath(mark);
}

PaletteRow::PaletteRow(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    m_label->setWordWrap(true);
    markAsChoiceGroup(this);
    for (quint32 argb : paletteChoices()) {
        auto *disc = new ColorDisc(argb, this);
        // Each lambda captures its disc's colour, so the signal carries that colour even when the
        // disc is already current.
        connect(disc, &QAbstractButton::clicked, this, [this, argb] { emit colorChosen(argb); });
        m_discs.append(disc);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void PaletteRow::setTexts(const QString &label, const Strings &strings)
{
    m_label->setText(label);
    setAccessibleName(label);
    // Only the discs are renamed here; their tooltips stay the hex code.
    for (ColorDisc *disc : m_discs)
        disc->setAccessibleName(colorName(disc->argb(), strings));
}

void PaletteRow::setCurrent(quint32 argb, const QColor &ringColor, const QColor &focusColor)
{
    for (ColorDisc *disc : m_discs) {
        // Only a disc whose colour is exactly argb, alpha included, is checked; every disc still
        // gets the ring and focus colours.
        disc->setCurrent(disc->argb() == argb, ringColor);
        disc->setFocusColor(focusColor);
    }
}

// The discs themselves, below a margin that leaves room for the first row's rings; each button
// reaches kMargin further on every side.
QList<QRect> PaletteRow::discGeometry(int width) const
{
    constexpr int disc = ColorDisc::kDisc;
    constexpr int margin = ColorDisc::kMargin;
    QList<QRect> rects;
    int x = kLabelWidth;
    int y = margin;
    for (int i = 0; i < m_discs.size(); ++i) {
        // A disc moves to a new line when its right edge plus margin would pass the width, but
        // never when it is first on its line. Width 200: discs at x 78, 114, 150; at 186 the edge
        // check gives 218 > 200, so it wraps to x 78 with y 4 + 36 = 40.
        if (x + disc + margin > width && x > kLabelWidth) {
            x = kLabelWidth;
            y += disc + kGap;
        }
        rects.append(QRect(x, y, disc, disc));
        x += disc + kGap;
    }
    return rects;
}

int PaletteRow::heightForWidth(int width) const
{
    const QList<QRect> rects = discGeometry(width);
    // One line: the disc rect's bottom() is 31, so 31 + 1 + 4 = 36 = kSide. With no discs the
    // height is kSide too.
    return rects.isEmpty() ? ColorDisc::kSide : rects.last().bottom() + 1 + ColorDisc::kMargin;
}

QSize PaletteRow::sizeHint() const
{
    // All seven discs on one line: 78 + 7 × 36 − 8 + 4 = 326.
    const int width
        = kLabelWidth + int(m_discs.size()) * (ColorDisc::kDisc + kGap) - kGap + ColorDisc::kMargin;
    return QSize(width, ColorDisc::kSide);
}

QSize PaletteRow::minimumSizeHint() const
{
    // The narrowest row still holds the label column and one disc button.
    return QSize(kLabelWidth + ColorDisc::kSide, ColorDisc::kSide);
}

void PaletteRow::resizeEvent(QResizeEvent *)
{
    // The label is 6 px narrower than its column and lines up with the first line of discs.
    m_label->setGeometry(0, ColorDisc::kMargin, kLabelWidth - 6, ColorDisc::kDisc);
    const QList<QRect> rects = discGeometry(width());
    const int margin = ColorDisc::kMargin;
    for (int i = 0; i < m_discs.size(); ++i)
        m_discs[i]->setGeometry(rects[i].adjusted(-margin, -margin, margin, margin));
}

} // namespace tavolune
