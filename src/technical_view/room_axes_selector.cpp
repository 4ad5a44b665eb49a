/*
 * Builds the widget where a user picks a room's origin corner and whether X and Y are swapped.
 * RoomAxesSelector lays out a caption, help text, a 2×2 grid of custom-painted OriginCornerButton
 * arranged like the corners of the top view, and a swap checkbox. Clicks and toggles only emit
 * originChanged or swapChanged; what is shown changes only when the owner calls setOriginCorner or
 * setSwapXY. Each button animates m_blend between 0 and 1 when its selection changes, and
 * paintEvent mixes the theme colours from colorsOn by that blend.
 */
#include "technical_view/room_axes_selector.h"

#include "technical_view/technical_colors.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tavolune {

namespace {

// The selector sits on a page or a dialog of either theme and takes the colours that read there.
TechnicalColors colorsOn(const QWidget *widget)
{
    // The colours come from the widget's current Window palette colour. paintEvent calls this on
    // every paint, so a button follows a palette change, while the constructor reads it only once
    // for its labels and panel.
    return TechnicalColors::forBackground(widget->palette().color(QPalette::Window));
}

QLabel *textLabel(const QString &text, const QColor &color, int pixelSize, QWidget *parent)
{
    // Wrapping lets long help texts grow taller instead of widening the selector. The colour goes
    // into the label's own WindowText role, which is the role QLabel draws its text with.
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    label->setFont(f);
    label->setWordWrap(true);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    return label;
}

} // namespace

QString originCornerName(OriginCorner corner, const Strings &strings)
{
    // When english() is false, the French name is used.
    const bool english = strings.english();
    const EnumValueNames &names = namesOf(corner);
    return (english ? names.english : names.french).toString();
}

OriginCornerButton::OriginCornerButton(OriginCorner corner, const QString &text, QWidget *parent)
    : QAbstractButton(parent)
    , m_corner(corner)
    , m_animation(new QVariantAnimation(this))
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // Checked while it is the corner in force, so that assistive technology can tell which one
    // is chosen (the editors present the four as one choice among several).
    setCheckable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    // The valueChanged handler below stores each animated value in m_blend and repaints, so the
    // look moves between plain and selected over 160 ms.
    m_animation->setDuration(160);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_blend = value.toDouble();
        update();
    });
}

void OriginCornerButton::setSelectedCorner(bool selected)
{
    // setChecked runs even when nothing changes, so the checked state stays in step with
    // m_selected. A click alone never changes it, because nextCheckState does nothing.
    setChecked(selected);
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_animation->stop();
    // Starting from the current blend lets a reversal part-way through continue from the colours
    // on screen. For example, a button at 0.4 that is deselected goes back from 0.4 to 0 rather
    // than jumping.
    m_animation->setStartValue(m_blend);
    m_animation->setEndValue(selected ? 1.0 : 0.0);
    // A hidden button would not show the animation, so it jumps straight to its end look. This is
    // why the corner chosen while the selector is being built starts fully selected.
    if (isVisible())
        m_animation->start();
    else
        m_blend = selected ? 1.0 : 0.0;
    update();
}

QSize OriginCornerButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The width is a 17 px icon, an 8 px gap, the text, and 24 px of margin (12 px on each side,
    // the same 12 px offset paintEvent uses). For example, text 60 px wide gives a width of 109.
    // The height of 40 suits the Fixed vertical size policy.
    return QSize(17 + 8 + metrics.horizontalAdvance(text()) + 24, 40);
}

void OriginCornerButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TechnicalColors colors = colorsOn(this);
    const QColor fill = mixColors(colors.choiceFill, colors.chosenFill, m_blend);
    const QColor border = mixColors(colors.choiceBorder, colors.chosenBorder, m_blend);
    const QColor icon = mixColors(colors.choiceIcon, colors.chosenIcon, m_blend);
    // The keyboard focus replaces the border with a thicker ring of its own colour.
    painter.setPen(hasFocus() ? QPen(colors.focusRing, 2) : QPen(border, 1));
    painter.setBrush(fill);
    // Insetting by half the pen width keeps the whole stroke inside the widget: 0.5 for the 1 px
    // border and 1 for the 2 px ring.
    const qreal inset = hasFocus() ? 1 : 0.5;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 7, 7);

    // The 17 px icon box starts 12 px from the left, so its centre is at 20.5. The crosshair arms
    // reach 8.5 px each side, which fills that box.
    const QPointF centre(12 + 8.5, height() / 2.0);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(icon, 1.6));
    if (m_selected) {
        // A crosshair target marks the chosen origin.
        painter.drawEllipse(centre, 5.5, 5.5);
        painter.drawLine(centre + QPointF(-8.5, 0), centre + QPointF(-3, 0));
        painter.drawLine(centre + QPointF(3, 0), centre + QPointF(8.5, 0));
        painter.drawLine(centre + QPointF(0, -8.5), centre + QPointF(0, -3));
        painter.drawLine(centre + QPointF(0, 3), centre + QPointF(0, 8.5));
        painter.setPen(Qt::NoPen);
        painter.setBrush(icon);
        painter.drawEllipse(centre, 1.6, 1.6);
    } else {
        painter.drawEllipse(centre, 7, 7);
    }
    painter.setPen(colors.choiceText);
    painter.setFont(font());
    // The text starts at 37 (12 margin + 17 icon + 8 gap) and runs to the right edge.
    painter.drawText(QRectF(12 + 17 + 8, 0, width() - 37, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

RoomAxesSelector::RoomAxesSelector(const Strings &strings, QWidget *parent)
    : QWidget(parent)
{
    const auto text = [&strings](const char *key) {
        return strings(QString::fromLatin1(key));
    };

    // Read once here, so the labels and the panel's style sheet keep the colours of the palette at
    // construction.
    const TechnicalColors colors = colorsOn(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(textLabel(text("coordinateSystem"), colors.caption, 12, this));
    layout->addWidget(textLabel(text("originHelp"), colors.helpText, 12, this));

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("roomAxesPanel"));
    panel->setStyleSheet(QStringLiteral("QFrame#roomAxesPanel { background: %1; border: 1px "
                                        "solid %2; border-radius: 8px; }")
                             .arg(colors.background.name(), colors.choiceBorder.name()));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setSpacing(8);
    // Laid out like the corners of the top view.
    const struct
    {
        OriginCorner corner;
        int row, column;
    } places[] = {{OriginCorner::topLeft, 0, 0},
                  {OriginCorner::topRight, 0, 1},
                  {OriginCorner::bottomLeft, 1, 0},
                  {OriginCorner::bottomRight, 1, 1}};
    for (const auto &place : places) {
        auto *button
            = new OriginCornerButton(place.corner, originCornerName(place.corner, strings), panel);
        // m_corner still holds its default bottomLeft here, so that button starts selected until
        // the owner calls setOriginCorner.
        button->setSelectedCorner(place.corner == m_corner);
        // The corner each button reports is captured by value. A click on the corner already
        // chosen is reported too.
        connect(button, &QAbstractButton::clicked, this,
                [this, corner = place.corner] { emit originChanged(corner); });
        grid->addWidget(button, place.row, place.column);
        m_buttons.append(button);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(panel);

    auto *swapRow = new QHBoxLayout;
    auto *swapTexts = new QVBoxLayout;
    swapTexts->setSpacing(2);
    auto *swapTitle = new QLabel(text("swapAxes"), this);
    swapTexts->addWidget(swapTitle);
    swapTexts->addWidget(textLabel(text("swapAxesHelp"), colors.helpText, 12, this));
    swapRow->addLayout(swapTexts, 1);
    m_swapSwitch = new QCheckBox(this);
    m_swapSwitch->setObjectName(QStringLiteral("swapAxesSwitch"));
    m_swapSwitch->setAccessibleName(swapTitle->text());
    swapRow->addWidget(m_swapSwitch, 0, Qt::AlignVCenter);
    layout->addLayout(swapRow);

    connect(m_swapSwitch, &QCheckBox::toggled, this, [this](bool checked) {
        // The owner decides: show the held value until it sets the new one.
        {
            // Blocking signals keeps this revert from firing toggled again and re-entering the
            // handler.
            const QSignalBlocker blocker(m_swapSwitch);
            m_swapSwitch->setChecked(m_swapXY);
        }
        emit swapChanged(checked);
    });
}

void RoomAxesSelector::setOriginCorner(OriginCorner corner)
{
    m_corner = corner;
    // The four buttons have distinct corners, so at most one ends up selected.
    for (OriginCornerButton *button : m_buttons)
        button->setSelectedCorner(button->corner() == corner);
}

void RoomAxesSelector::setSwapXY(bool swapXY)
{
    m_swapXY = swapXY;
    // Without the blocker, this setChecked would run the toggled handler and send swapChanged back
    // to the owner that just set the value.
    const QSignalBlocker blocker(m_swapSwitch);
    m_swapSwitch->setChecked(swapXY);
}

OriginCornerButton *RoomAxesSelector::cornerButton(OriginCorner corner) const
{
    for (OriginCornerButton *button : m_buttons) {
        if (button->corner() == corner)
            return button;
    }
    // Returned when no button holds that corner.
    return nullptr;
}

} // namespace tavolune
