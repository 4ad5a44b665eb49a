/*
 * Computes and paints the animated three-axis illustration: axesIllustration turns a size and a
 * progress t in [0, 1] into grid lines, growing axes and an origin dot, and AxesPainter::paint
 * draws that result. Each axis grows over its own third of t through easeOutCubic, and it gains an
 * arrowhead and letter near its end. AxesView keeps an AxesPainter and repaints only when
 * setProgress brings a different progress.
 */
#include "technical_view/axes_painter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavolune {

double easeOutCubic(double t)
{
    // Inputs outside [0, 1] are pinned to the curve's ends, so the search below always has a root
    // in range.
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    constexpr double x1 = 0.215, y1 = 0.61, x2 = 0.355, y2 = 1.0;
    auto bezier = [](double a, double b, double s) {
        const double r = 1 - s;
        return 3 * r * r * s * a + 3 * r * s * s * b + s * s * s;
    };
    // x(s) rises monotonically, so bisection finds the curve parameter of t.
    double lo = 0, hi = 1;
    // Forty halvings narrow the parameter to within 2^-40 of the true value.
    for (int i = 0; i < 40; ++i) {
        const double mid = (lo + hi) / 2;
        if (bezier(x1, x2, mid) < t)
            lo = mid;
        else
            hi = mid;
    }
    return bezier(y1, y2, (lo + hi) / 2);
}

AxesIllustration axesIllustration(QSizeF size, double t)
{
    const double w = size.width();
    const double h = size.height();
    AxesIllustration art;
    // Every length below is a fraction of the size or a fixed pixel count, so the art scales with
    // the widget.
    art.origin = QPointF(0.43 * w, 0.57 * h);
    const QPointF o = art.origin;
    // Seven lines each way, 22 pixels apart and centred on the origin, stopping 25 pixels from
    // every edge.
    for (int k = -3; k <= 3; ++k) {
        art.gridLines.append(QLineF(25, o.y() + 22 * k, w - 25, o.y() + 22 * k));
        art.gridLines.append(QLineF(o.x() + 22 * k, 25, o.x() + 22 * k, h - 25));
    }

    struct AxisTarget
    {
        const char *letter;
        QPointF end;
        QRgb color;
    };
    const AxisTarget targets[] = {{"X", QPointF(0.86 * w, 0.73 * h), 0xFFE9A35C},
                                  {"Y", QPointF(0.12 * w, 0.76 * h), 0xFF79ADE1},
                                  {"Z", QPointF(0.43 * w, 0.12 * h), 0xFFB59BE0}};
    for (int i = 0; i < 3; ++i) {
        // Each axis grows during its own third of the animation.
        const double f = std::clamp(3 * t - i, 0.0, 1.0);
        // Written as a negation so that an f that is not a number skips the axis as well.
        if (!(f > 0))
            continue;
        const AxisTarget &target = targets[i];
        // At t = 0.5 the X axis has f = 1 and is full, Y has f = 0.5, and Z has f = 0 and is left
        // out of axes.
        const QPointF d = target.end - o;
        AxesIllustration::Axis axis;
        axis.letter = QString::fromLatin1(target.letter);
        axis.color = QColor::fromRgba(target.color);
        axis.line = QLineF(o, o + d * easeOutCubic(f));
        // X is complete once t exceeds about 0.283 (f above 0.85); the arrowhead sits at the final
        // end, not at the grown one.
        if (f > 0.85) {
            const double len = std::hypot(d.x(), d.y());
            const QPointF u = len > 0 ? d / len : QPointF(1, 0);
            const QPointF p(-u.y(), u.x());
            axis.complete = true;
            // Arrowhead strokes reach 10 pixels back along the axis and 5 to either side.
            axis.headA = QLineF(target.end, target.end - 10 * u + 5 * p);
            axis.headB = QLineF(target.end, target.end - 10 * u - 5 * p);
            // The letter sits 9 pixels beyond the tip; Z, which points up, is lifted a further 8
            // pixels.
            axis.letterTopLeft = target.end + 9 * u + QPointF(3, i == 2 ? -8 : 0);
        }
        art.axes.append(axis);
    }
    // One full pulse per run of t from 0 to 1, between 3.5 and 6.5 pixels.
    art.dotRadius = 5 + 1.5 * std::sin(2 * std::numbers::pi * t);
    return art;
}

void AxesPainter::paint(QPainter &painter, QSizeF size) const
{
    const AxesIllustration art = axesIllustration(size, m_progress);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(0xFF29323A), 0.6));
    painter.drawLines(art.gridLines);

    // Pixel size, so that the system text scale leaves the letters alone.
    QFont letterFont = painter.font();
    letterFont.setPixelSize(18);
    letterFont.setWeight(QFont::Bold);
    for (const AxesIllustration::Axis &axis : art.axes) {
        QPen pen(axis.color, 3, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        painter.drawLine(axis.line);
        if (!axis.complete)
            continue;
        pen.setWidthF(2);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(axis.headA);
        painter.drawLine(axis.headB);
        painter.setFont(letterFont);
        const QFontMetricsF metrics(letterFont);
        // drawText takes a baseline, so the ascent moves the letter's top onto letterTopLeft.
        painter.drawText(axis.letterTopLeft + QPointF(0, metrics.ascent()), axis.letter);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0xFFE7EBEF));
    painter.drawEllipse(art.origin, art.dotRadius, art.dotRadius);
    painter.restore();
}

AxesView::AxesView(QWidget *parent)
    : QWidget(parent)
{}

void AxesView::setProgress(double progress)
{
    const AxesPainter next(progress);
    // An unchanged progress schedules no repaint.
    if (next.shouldRepaint(m_painter)) {
        m_painter = next;
        update();
    }
}

void AxesView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_painter.paint(painter, QSizeF(size()));
}

} // namespace tavolune
