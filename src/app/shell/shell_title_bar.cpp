/*
 * Builds the home shell's title bar: a brand mark, a brand title painted in three runs of text, a
 * stretch, and three section buttons. BrandTitle measures the runs with their own fonts for its
 * size hint and paints them one after another, scaled down when it is given less width. refresh
 * recolours everything from the theme, shows the buttons only in the narrow layout, and checks the
 * button of the current section. A click emits sectionChosen with the button's index, 0 to 2.
 */
#include "app/shell/shell_title_bar.h"

#include "app/shell/shell_inputs.h"
#include "app/widgets/brand_mark.h"
#include "app/widgets/choice_button.h"
#include "app/widgets/icons.h"
#include "app/widgets/ui_fonts.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace tavolune {

namespace {

struct TitleRun
{
    QString text;
    QFont font;
};

// The same list drives both measuring and painting, so the size hint and the drawing agree.
QList<TitleRun> titleRuns()
{
    return {{QStringLiteral("Tavol"), uiFont(23, QFont::DemiBold, -0.8)},
            {QStringLiteral("une"), uiFont(23, QFont::Light, -0.8)},
            {QStringLiteral("+"), uiFont(23, QFont::DemiBold, -0.8)}};
}

// Sums each run's advance in its own font; it is recomputed on every call.
qreal titleWidth()
{
    qreal width = 0;
    for (const TitleRun &run : titleRuns())
        width += QFontMetricsF(run.font).horizontalAdvance(run.text);
    return width;
}

} // namespace

BrandTitle::BrandTitle(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("brandTitle"));
    setAccessibleName(QStringLiteral("Tavolune+"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void BrandTitle::setMutedColor(const QColor &color)
{
    m_muted = color;
    update();
}

void BrandTitle::setAccentColor(const QColor &color)
{
    m_accent = color;
    update();
}

QSize BrandTitle::sizeHint() const
{
    // The width carries 4 px beyond the runs; the height is fixed at 34 by the size policy.
    return QSize(qCeil(titleWidth()) + 4, 34);
}

QSize BrandTitle::minimumSizeHint() const
{
    // The small minimum lets the layout squeeze the title, which paintEvent then scales down.
    return QSize(40, 34);
}

void BrandTitle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The name shrinks to fit rather than being cut.
    const qreal scale = qMin(1.0, width() / (titleWidth() + 4));
    // The origin is moved to the vertical centre before scaling, so the scaled text stays centred
    // in height.
    painter.translate(0, height() / 2.0);
    painter.scale(scale, scale);
    const QList<TitleRun> runs = titleRuns();
    // One colour per run, in order: the palette's WindowText (set to titleBarText by refresh),
    // then the muted colour, then the accent.
    const QColor colors[] = {palette().color(QPalette::WindowText), m_muted, m_accent};
    qreal x = 0;
    for (int i = 0; i < runs.size(); ++i) {
        painter.setFont(runs[i].font);
        painter.setPen(colors[i]);
        const QFontMetricsF metrics(runs[i].font);
        // A baseline at (ascent − descent) / 2 puts the text's top at −(ascent + descent) / 2 and
        // its bottom at the same distance below, so it is centred on the origin line.
        painter.drawText(QPointF(x, (metrics.ascent() - metrics.descent()) / 2), runs[i].text);
        x += metrics.horizontalAdvance(runs[i].text);
    }
}

ShellTitleBar::ShellTitleBar(QWidget *parent)
    : QWidget(parent)
    , m_mark(new BrandMark(33, this))
    , m_title(new BrandTitle(this))
{
    setObjectName(QStringLiteral("shellTitleBar"));
    setProperty("tavRole", QStringLiteral("titleBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(64);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(22, 0, 18, 0);
    row->setSpacing(12);
    row->addWidget(m_mark);
    row->addWidget(m_title, 0);
    row->addStretch(1);
    // The index of each button matches the sections: 0 projects, 1 library, 2 settings.
    for (int i = 0; i < 3; ++i) {
        auto *button = new ChoiceChip(this);
        button->setObjectName(QStringLiteral("sectionButton%1").arg(i));
        button->setIconSize(QSize(20, 20));
        button->setCursor(Qt::PointingHandCursor);
        button->setProperty("tavRole", QStringLiteral("sectionButton"));
        // No button group: each section button is a Tab stop of its own.
        connect(button, &QAbstractButton::clicked, this, [this, i] { emit sectionChosen(i); });
        m_buttons.append(button);
        row->addWidget(button);
    }
}

void ShellTitleBar::refresh(const ShellInputs &inputs, bool wide, int section)
{
    const TavolTheme theme = inputs.theme();
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, theme.titleBarText);
    m_title->setPalette(titlePalette);
    m_title->setMutedColor(theme.mutedOnSurface());
    m_title->setAccentColor(theme.brandAccent());
    m_mark->setColors(theme.brandMarkLines(), theme.brandMarkFrame());
    const IconKind icons[] = {IconKind::projects, IconKind::library, IconKind::settings};
    const char *tips[] = {"projects", "library", "settings"};
    for (int i = 0; i < 3; ++i) {
        QAbstractButton *button = m_buttons[i];
        // In the wide layout the section buttons are hidden.
        button->setVisible(!wide);
        button->setChecked(i == section);
        // The same string serves as both tooltip and accessible name.
        button->setToolTip(inputs.strings(QString::fromLatin1(tips[i])));
        button->setAccessibleName(button->toolTip());
        // Only the current section's icon is drawn in full onSurface; the others are muted.
        const QColor color = i == section ? theme.onSurface : theme.mutedOnSurface();
        button->setIcon(lineIcon(icons[i], color, 20));
    }
}

QToolButton *ShellTitleBar::sectionButton(int index) const
{
    // QList::value gives null for an index outside 0 to 2.
    return m_buttons.value(index);
}

} // namespace tavolune
