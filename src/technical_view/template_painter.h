#pragma once

#include "core/enums.h"
#include "core/support_template.h"
#include "technical_view/technical_colors.h"

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace tavolune {

// The colours of a template drawing: the workshop's dark board, or a light board for a light
// page, so the drawing does not stand out as a black hole in the beige theme.
struct TemplateColors
{
    QColor background, plateFill, outline, guide, holeStroke, pipeAxis;

    static TemplateColors dark();
    static TemplateColors light();
    // The board that suits a page of this colour.
    static TemplateColors forBackground(const QColor &page);
    // The dimension texts and letters on the board.
    QList<ContrastPair> contrastPairs() const;

    friend bool operator==(const TemplateColors &, const TemplateColors &) = default;
};

// A dimension line with its ticks and its text. Horizontal: from (from, at) to (to, at), the text
// centred over it. Vertical: from (at, from) to (at, to), the text read from bottom to top.
struct TemplateDimension
{
    bool vertical = false;
    QString text;
    double from = 0;
    double to = 0;
    double at = 0;
};

struct TemplateHole
{
    QPointF center;
    double radius = 0;
};

// What the plate drawing shows, in canvas pixels.
struct TemplatePlateDrawing
{
    double scale = 0; // pixels per millimetre
    QRectF plate;
    QLineF horizontalCentreLine;
    QLineF verticalCentreLine;
    QPointF xLetter; // top-left of the "X" and "Y" axis letters
    QPointF yLetter;
    QList<TemplateHole> holes;
    // The overall length and width, then the hole spacings the pattern has ("EH …", "EV …").
    QList<TemplateDimension> dimensions;
    QString footer;
    QPointF footerBottomRight; // the footer's right edge and bottom
};

// What the pipe-saddle elevation shows: a fixed schematic with the template's two lengths.
struct TemplateSaddleDrawing
{
    QRectF base;
    QLineF post;
    QLineF braceA;
    QLineF braceB;
    double cradleRadius = 0;
    QPointF cradleStart;
    QPointF cradleControl; // quadratic curve
    QPointF cradleEnd;
    QPointF pipeAxis;
    QString diameterText;
    QPointF diameterAt; // top-left
    QString heightText;
    QPointF heightAt; // start of the text turned a quarter turn to read upwards
};

// The flat, dimensioned workshop drawing of a support template: a plate seen from above with its
// holes and dimensions, or the elevation of a pipe saddle. The geometry is worked out apart from
// the painting so that it can be checked number by number.
class TemplatePainter
{
public:
    static constexpr double kDashLength = 4;
    static constexpr double kDashGap = 4;

    TemplatePainter(SupportTemplate supportTemplate, MeasureUnit unit,
                    TemplateColors colors = TemplateColors::dark());

    const SupportTemplate &supportTemplate() const { return m_template; }
    MeasureUnit unit() const { return m_unit; }

    // A length in the display unit with its symbol: "300 mm", "11.81 in".
    QString measure(double mm) const;

    TemplatePlateDrawing plateDrawing(QSizeF size) const;
    TemplateSaddleDrawing saddleDrawing(QSizeF size) const;

    void paint(QPainter &painter, QSizeF size) const;
    // Whether a picture of this painter may differ from one of the previous painter.
    bool shouldRepaint(const TemplatePainter &previous) const;

    // 4 px dashes separated by 4 px gaps from start, the last one cut at end.
    static QList<QLineF> dashes(QPointF start, QPointF end);

private:
    void paintPlate(QPainter &painter, QSizeF size) const;
    void paintSaddle(QPainter &painter, QSizeF size) const;

    SupportTemplate m_template;
    MeasureUnit m_unit;
    TemplateColors m_colors;
};

// The template drawing as a widget: the full available width, a fixed height.
class TemplatePreview final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TemplatePreview)

public:
    static constexpr int kEditorHeight = 190;

    explicit TemplatePreview(QWidget *parent = nullptr);

    void setTemplate(const SupportTemplate &supportTemplate, MeasureUnit unit);
    const std::optional<TemplatePainter> &painter() const { return m_painter; }

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<TemplatePainter> m_painter;
};

} // namespace tavolune
