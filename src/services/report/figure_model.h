#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;
class QTransform;

namespace tavolune::report {

class TextPainter;

// One drawing element of a report figure, in the figure's own 500 × 280 space (y downwards).
// The same list is written out as SVG text and painted directly into the PDF, so the two can
// never drift apart.
struct FigurePrimitive
{
    enum class Kind { rect, text, circle, line, polyline, polygon };

    Kind kind = Kind::line;
    QList<QPointF> points; // line: 2 points; polyline and polygon: the point list
    QRectF rect;           // rect
    QPointF center;        // circle centre; text position (baseline)
    double radius = 0;     // circle
    QColor fill;           // invalid: no fill
    QColor stroke;         // invalid: no stroke
    double strokeWidth = 0;
    bool rotated = false; // rect and text: turned about rotationCenter (clockwise positive)
    double rotationDeg = 0;
    QPointF rotationCenter;
    QString text;
    int fontSize = 0;
    bool centred = false; // text anchored at its middle rather than its start
    int marker = 0;       // a marker's disc and number: the support's number; otherwise 0
};

struct FigureModel
{
    double width = 500;
    double height = 280;
    QList<FigurePrimitive> items;
    // Only items in the first clippedItems are cut to clip (a detail sheet's window); the labels
    // drawn after them are not. Empty clip: nothing is cut.
    QRectF clip;
    int clippedItems = 0;

    void addRect(const QRectF &rect, const QColor &fill, const QColor &stroke, double strokeWidth);
    void addRotatedRect(const QRectF &rect, double rotationDeg, const QColor &fill,
                        const QColor &stroke, double strokeWidth);
    void addText(const QPointF &at, const QString &text, int fontSize, const QColor &fill,
                 bool centred, double rotationDeg = 0);
    void addCircle(const QPointF &center, double radius, const QColor &fill,
                   const QColor &stroke = QColor(), double strokeWidth = 0);
    void addLine(const QPointF &from, const QPointF &to, const QColor &stroke, double width);
    void addPolyline(const QList<QPointF> &points, const QColor &stroke, double width);
    void addPolygon(const QList<QPointF> &points, const QColor &fill,
                    const QColor &stroke = QColor(), double strokeWidth = 0);
    // A numbered marker: white disc ringed in the plate colour, the number centred 3 lower.
    void addMarker(const QPointF &at, const QColor &plateColor, const QString &number);
};

// SVG building blocks.
QString svgNumber(double value);     // exactly two decimals: 12.50, -3.00
QString svgHex(const QColor &color); // "#rrggbb", opacity dropped

// The figure as standalone SVG text.
QString figureToSvg(const FigureModel &figure);

// Paints the figure scaled to fit inside box without distortion, centred. Texts are painted as
// real text in the given font family, so they stay selectable and searchable in a PDF.
void paintFigure(QPainter &painter, const FigureModel &figure, const QRectF &box,
                 const QString &fontFamily, TextPainter *textPainter = nullptr);
// The same with box in the space that toDevice maps to device pixels, whatever the painter's
// transform; the painter is left as it was.
void paintFigure(QPainter &painter, const QTransform &toDevice, const FigureModel &figure,
                 const QRectF &box, const QString &fontFamily, TextPainter *textPainter);

} // namespace tavolune::report
