/*
 * Builds a flat workshop drawing of a support template and paints it onto a board. TemplatePainter
 * first computes a geometry record, either TemplatePlateDrawing or TemplateSaddleDrawing, from the
 * widget size. It then paints that record with the helpers in the anonymous namespace.
 * TemplatePreview keeps an optional painter, replaces it on each setTemplate call, and asks the
 * widget to repaint only when shouldRepaint reports a difference. A palette change rebuilds the
 * painter from the same template and unit, so the board colours follow the page.
 */
#include "technical_view/template_painter.h"

#include "core/support_text.h"
#include "technical_view/support_geometry.h"

#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tavolune {

namespace {

constexpr double kBackgroundRadius = 8;
constexpr double kCentreLineOverhang = 9;
constexpr double kTick = 4;
constexpr double kMinHoleRadius = 3;
constexpr double kMaxHoleRadius = 10;
constexpr double kMinCradleRadius = 18;
constexpr double kMaxCradleRadius = 31;
constexpr double kCradleTop = 34;

// The pixel size is rounded and kept at least 1, because setPixelSize needs a positive value; for
// example, 0.3 becomes 1.
QFont textFont(double size)
{
    QFont font;
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return font;
}

// One line of text with its top-left at the point; turned to read upwards from the point.
void label(QPainter &painter, const QString &text, QPointF point, const QColor &color, double size,
           bool rotate = false)
{
    // Drawing at (0, ascent) after the translation puts the text's top-left on the point. A turn
    // of -90 degrees makes it read upwards from there.
    const QFont font = textFont(size);
    const double ascent = QFontMetricsF(font).ascent();
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.translate(point);
    if (rotate)
        painter.rotate(-90);
    painter.drawText(QPointF(0, ascent), text);
    painter.restore();
}

// The width is the horizontal advance and the height is the full line height, using the same font
// that label uses.
QSizeF textSize(const QString &text, double size)
{
    const QFontMetricsF metrics(textFont(size));
    return {metrics.horizontalAdvance(text), metrics.height()};
}

// Ticks of kTick pixels cross both ends of the line. A vertical text starts 8 px left of the line
// and 4 px below its middle, then reads upwards. A horizontal text is centred by its measured
// width, 15 px above the line.
void paintDimension(QPainter &painter, const TemplateDimension &d, const TemplateColors &colors)
{
    painter.setPen(QPen(colors.guide, 0.8));
    if (d.vertical) {
        painter.drawLine(QPointF(d.at, d.from), QPointF(d.at, d.to));
        painter.drawLine(QPointF(d.at - kTick, d.from), QPointF(d.at + kTick, d.from));
        painter.drawLine(QPointF(d.at - kTick, d.to), QPointF(d.at + kTick, d.to));
        label(painter, d.text, QPointF(d.at - 8, (d.from + d.to) / 2 - 4), colors.outline, 8, true);
        return;
    }
    painter.drawLine(QPointF(d.from, d.at), QPointF(d.to, d.at));
    painter.drawLine(QPointF(d.from, d.at - kTick), QPointF(d.from, d.at + kTick));
    painter.drawLine(QPointF(d.to, d.at - kTick), QPointF(d.to, d.at + kTick));
    const double width = textSize(d.text, 8).width();
    label(painter, d.text, QPointF((d.from + d.to) / 2 - width / 2, d.at - 15), colors.outline, 8);
}

// Comparing the map forms means that any field present in toMap counts as a change.
bool sameTemplate(const SupportTemplate &a, const SupportTemplate &b)
{
    return a.toMap() == b.toMap();
}

} // namespace

TemplateColors TemplateColors::dark()
{
    return {QColor(0xFF101519), QColor(0xFF25333E), QColor(0xFFC4D1DC),
            QColor(0xFF8194A4), QColor(0xFFE3AC77), QColor(0xFF27B6C7)};
}

TemplateColors TemplateColors::light()
{
    return {QColor(0xFFE9E4DA), QColor(0xFFD3D9DE), QColor(0xFF2F3B45),
            QColor(0xFF4E5B66), QColor(0xFFA2561B), QColor(0xFF0E7C8A)};
}

// A page with lightness above 0.5 gets the light board. A lightness of exactly 0.5 gets the dark
// one.
TemplateColors TemplateColors::forBackground(const QColor &page)
{
    return page.lightnessF() > 0.5 ? light() : dark();
}

// Each entry names a colour drawn on another colour, with the threshold it must meet. Text uses
// the text threshold and plate strokes use the graphic one.
QList<ContrastPair> TemplateColors::contrastPairs() const
{
    return {
        {QStringLiteral("template drawing: dimension text"), outline, background, kTextContrast},
        {QStringLiteral("template drawing: letters and heights"), guide, background, kTextContrast},
        {QStringLiteral("template drawing: plate outline"), outline, plateFill, kGraphicContrast},
        {QStringLiteral("template drawing: hole"), holeStroke, plateFill, kGraphicContrast},
    };
}

TemplatePainter::TemplatePainter(SupportTemplate supportTemplate, MeasureUnit unit,
                                 TemplateColors colors)
    : m_template(std::move(supportTemplate))
    , m_unit(unit)
    , m_colors(std::move(colors))
{}

QString TemplatePainter::measure(double mm) const
{
    return measureText(m_unit, mm);
}

// For example, a 10 px line gives a dash from 0 to 4 and one from 8 to 10, cut at the end.
QList<QLineF> TemplatePainter::dashes(QPointF start, QPointF end)
{
    QList<QLineF> result;
    const QLineF whole(start, end);
    const double length = whole.length();
    // A zero or NaN length fails this test, so no dashes are returned.
    if (!(length > 0))
        return result;
    const QPointF step = (end - start) / length;
    for (double at = 0; at < length; at += kDashLength + kDashGap)
        result.append(QLineF(start + step * at, start + step * std::min(at + kDashLength, length)));
    return result;
}

// The plate is scaled uniformly to fit the size and centred near the middle. For example, at
// 400×190 with a 300×200 mm plate, s = min(308/300, 86/200) = 0.43. The centre is (205, 93), and
// the plate rectangle is (140.5, 50, 129×86).
TemplatePlateDrawing TemplatePainter::plateDrawing(QSizeF size) const
{
    const SupportTemplate &t = m_template;
    const double w = size.width();
    const double h = size.height();
    // Sides below 1 mm count as 1 mm, so the scale never divides by zero.
    const double length = std::max(t.lengthMm, 1.0);
    const double width = std::max(t.widthMm, 1.0);
    const double s = std::min(std::max(w - 92, 1.0) / length, std::max(h - 104, 1.0) / width);
    const QPointF c(w / 2 + 5, h / 2 - 2);

    TemplatePlateDrawing d;
    d.scale = s;
    d.plate = QRectF(c.x() - length * s / 2, c.y() - width * s / 2, length * s, width * s);
    const QRectF &plate = d.plate;
    d.horizontalCentreLine = QLineF(plate.left() - kCentreLineOverhang, c.y(),
                                    plate.right() + kCentreLineOverhang, c.y());
    d.verticalCentreLine = QLineF(c.x(), plate.top() - kCentreLineOverhang, c.x(),
                                  plate.bottom() + kCentreLineOverhang);
    d.xLetter = QPointF(plate.right() + 12, c.y() - 7);
    d.yLetter = QPointF(c.x() + 4, plate.top() - 22);

    // The hole radius in pixels is kept between 3 and 10. With s = 0.43, a 14 mm hole gives 3.01
    // and a 60 mm hole gives 10.
    const double radius
        = std::max(std::min(t.holeDiameterMm * s / 2, kMaxHoleRadius), kMinHoleRadius);
    for (const QPointF &hole :
         supportHoleCenters(t.holeCount, t.lengthMm, t.widthMm, t.spacingXmm, t.spacingYmm))
        d.holes.append({c + hole * s, radius});

    d.dimensions.append(
        {false, measure(t.lengthMm), plate.left(), plate.right(), plate.top() - 19});
    d.dimensions.append({true, measure(t.widthMm), plate.top(), plate.bottom(), plate.left() - 18});
    // Two holes stacked straight up (X spacing 0, Y spacing above 0) get only the EV dimension.
    // Any other pattern of two gets only EH, and three or more get both.
    const bool verticalPair = t.holeCount == 2 && t.spacingYmm > 0 && t.spacingXmm == 0;
    if (t.holeCount > 1 && !verticalPair)
        d.dimensions.append({false, QStringLiteral("EH ") + measure(t.spacingXmm),
                             c.x() - t.spacingXmm * s / 2, c.x() + t.spacingXmm * s / 2,
                             plate.bottom() + 19});
    if (t.holeCount > 2 || verticalPair)
        d.dimensions.append({true, QStringLiteral("EV ") + measure(t.spacingYmm),
                             c.y() - t.spacingYmm * s / 2, c.y() + t.spacingYmm * s / 2,
                             plate.right() + 18});

    d.footer = QStringLiteral("Ø ") + measure(t.holeDiameterMm) + QStringLiteral("  ·  e ")
               + measure(t.thicknessMm);
    // The footer is placed from its bottom-right corner. paintPlate subtracts the measured text
    // size from it.
    d.footerBottomRight = QPointF(w - 8, h - 7);
    return d;
}

// Only the cradle size and the two texts depend on the template; the rest follows the width and
// height alone.
TemplateSaddleDrawing TemplatePainter::saddleDrawing(QSizeF size) const
{
    const double w = size.width();
    const double h = size.height();
    const double mid = w / 2;
    TemplateSaddleDrawing d;
    const double baseWidth = std::min(0.48 * w, 190.0);
    d.base = QRectF(mid - baseWidth / 2, h - 28 - 8, baseWidth, 16);
    d.post = QLineF(mid, d.base.top(), mid, 68);
    const QPointF braceTop(mid, h - 70);
    d.braceA = QLineF(QPointF(d.base.left() + 22, d.base.top()), braceTop);
    d.braceB = QLineF(QPointF(d.base.right() - 22, d.base.top()), braceTop);
    // The cradle radius is a fifth of the pipe diameter, kept between 18 and 31. A 100 mm pipe
    // gives 20, a 50 mm pipe gives 18 and a 200 mm pipe gives 31.
    const double g = std::clamp(m_template.pipeDiameterMm / 5, kMinCradleRadius, kMaxCradleRadius);
    d.cradleRadius = g;
    d.cradleStart = QPointF(mid - g, kCradleTop);
    // The quadratic curve's lowest point, at t = 0.5, is 0.25·start + 0.5·control + 0.25·end,
    // which is kCradleTop + 0.7·g. The pipe axis below sits exactly on that point.
    d.cradleControl = QPointF(mid, kCradleTop + 1.4 * g);
    d.cradleEnd = QPointF(mid + g, kCradleTop);
    d.pipeAxis = QPointF(mid, kCradleTop + 0.7 * g);
    d.diameterText = QStringLiteral("Ø ") + measure(m_template.pipeDiameterMm);
    d.diameterAt = QPointF(mid + g + 10, 42);
    d.heightText = QStringLiteral("H ") + measure(m_template.supportHeightMm);
    d.heightAt = QPointF(12, (h - 28 + kCradleTop) / 2);
    return d;
}

// The rounded board is painted first, then the drawing for the kind. Only pipeSaddle uses the
// elevation; every other kind is drawn as a plate. save and restore return the caller's painter
// unchanged.
void TemplatePainter::paint(QPainter &painter, QSizeF size) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_colors.background);
    painter.drawRoundedRect(QRectF(QPointF(0, 0), size), kBackgroundRadius, kBackgroundRadius);
    if (m_template.kind == SupportKind::pipeSaddle)
        paintSaddle(painter, size);
    else
        paintPlate(painter, size);
    painter.restore();
}

void TemplatePainter::paintPlate(QPainter &painter, QSizeF size) const
{
    const TemplatePlateDrawing d = plateDrawing(size);
    painter.setPen(QPen(m_colors.outline, 1.5));
    painter.setBrush(m_colors.plateFill);
    painter.drawRect(d.plate);

    painter.setPen(QPen(m_colors.guide, 0.8));
    for (const QLineF &line : {d.horizontalCentreLine, d.verticalCentreLine})
        for (const QLineF &dash : dashes(line.p1(), line.p2()))
            painter.drawLine(dash);
    label(painter, QStringLiteral("X"), d.xLetter, m_colors.guide, 9);
    label(painter, QStringLiteral("Y"), d.yLetter, m_colors.guide, 9);

    // The brush is reset for each hole because the loop and the earlier rectangle share the
    // painter. Filling with the background colour lets holes show the board through the plate.
    const QPen holePen(m_colors.holeStroke, 1.3);
    for (const TemplateHole &hole : d.holes) {
        painter.setPen(holePen);
        painter.setBrush(m_colors.background);
        painter.drawEllipse(hole.center, hole.radius, hole.radius);
        painter.drawLine(hole.center - QPointF(2, 0), hole.center + QPointF(2, 0));
        painter.drawLine(hole.center - QPointF(0, 2), hole.center + QPointF(0, 2));
    }

    for (const TemplateDimension &dimension : d.dimensions)
        paintDimension(painter, dimension, m_colors);

    // The measured size turns the bottom-right anchor into the top-left point that label expects.
    const QSizeF footer = textSize(d.footer, 8);
    label(painter, d.footer, d.footerBottomRight - QPointF(footer.width(), footer.height()),
          m_colors.guide, 8);
}

void TemplatePainter::paintSaddle(QPainter &painter, QSizeF size) const
{
    const TemplateSaddleDrawing d = saddleDrawing(size);
    painter.setPen(QPen(m_colors.outline, 1.4));
    painter.setBrush(m_colors.plateFill);
    painter.drawRect(d.base);

    painter.setBrush(Qt::NoBrush);
    QPen member(m_colors.outline, 5, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(member);
    painter.drawLine(d.post);
    member.setWidthF(3);
    painter.setPen(member);
    painter.drawLine(d.braceA);
    painter.drawLine(d.braceB);
    member.setWidthF(6);
    painter.setPen(member);
    QPainterPath cradle(d.cradleStart);
    cradle.quadTo(d.cradleControl, d.cradleEnd);
    painter.drawPath(cradle);

    painter.setPen(Qt::NoPen);
    painter.setBrush(m_colors.pipeAxis);
    painter.drawEllipse(d.pipeAxis, 3.5, 3.5);

    label(painter, d.diameterText, d.diameterAt, m_colors.outline, 8);
    label(painter, d.heightText, d.heightAt, m_colors.guide, 8, true);
}

// A change in the unit, the board colours or any template field needs a new picture.
bool TemplatePainter::shouldRepaint(const TemplatePainter &previous) const
{
    return m_unit != previous.m_unit || m_colors != previous.m_colors
           || !sameTemplate(m_template, previous.m_template);
}

TemplatePreview::TemplatePreview(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(kEditorHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The colours come from the widget's current window colour. The first call always repaints,
// because there is no previous painter to compare with.
void TemplatePreview::setTemplate(const SupportTemplate &supportTemplate, MeasureUnit unit)
{
    TemplatePainter next(supportTemplate, unit,
                         TemplateColors::forBackground(palette().color(QPalette::Window)));
    const bool changed = !m_painter || next.shouldRepaint(*m_painter);
    m_painter = std::move(next);
    if (changed)
        update();
}

QSize TemplatePreview::sizeHint() const
{
    return {400, kEditorHeight};
}

void TemplatePreview::changeEvent(QEvent *event)
{
    // The painter is rebuilt from its own template and unit. It repaints only when the new palette
    // moves the board between light and dark.
    QWidget::changeEvent(event);
    // A theme switched while the drawing is shown.
    if (event->type() == QEvent::PaletteChange && m_painter)
        setTemplate(m_painter->supportTemplate(), m_painter->unit());
}

void TemplatePreview::paintEvent(QPaintEvent *)
{
    // Until setTemplate is called, nothing is painted.
    if (!m_painter)
        return;
    QPainter painter(this);
    m_painter->paint(painter, size());
}

} // namespace tavolune
