#pragma once

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>

class QPainter;

namespace tavolune {

// The ease-out cubic timing curve (cubic Bézier through (0.215, 0.61) and (0.355, 1)).
double easeOutCubic(double t);

// What the axes illustration shows at progress t: the grid, each axis grown so far with its
// arrowhead and letter once nearly complete, and the pulsing origin dot.
struct AxesIllustration
{
    struct Axis
    {
        QString letter;
        QColor color;
        QLineF line;           // from the origin to the grown end
        bool complete = false; // arrowhead and letter shown
        QLineF headA;
        QLineF headB;
        QPointF letterTopLeft;
    };
    QList<QLineF> gridLines;
    QList<Axis> axes; // only the axes that have started
    QPointF origin;
    double dotRadius = 5;
};
AxesIllustration axesIllustration(QSizeF size, double t);

// The three-axis animation of the project-creation waiting view.
class AxesPainter
{
public:
    explicit AxesPainter(double progress)
        : m_progress(progress)
    {}
    void paint(QPainter &painter, QSizeF size) const;
    bool shouldRepaint(const AxesPainter &previous) const
    {
        return previous.m_progress != m_progress;
    }
    double progress() const { return m_progress; }

private:
    double m_progress;
};

// A widget showing the AxesPainter at the progress its owner animates.
class AxesView final : public QWidget
{
    Q_OBJECT

public:
    explicit AxesView(QWidget *parent = nullptr);
    void setProgress(double progress);
    double progress() const { return m_painter.progress(); }
    QSize sizeHint() const override { return QSize(260, 200); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AxesPainter m_painter{0};
};

} // namespace tavolune
