/*
 * Builds a report figure as a flat list of drawing primitives, then writes that one list out
 * either as SVG text or as direct painting through a canvas. Each add method appends exactly one
 * item to items, except addMarker, which appends two, so list order is draw order. figureToSvg and
 * paintFigure walk the list in that same order, and both cut only the first clippedItems items to
 * the clip window. paintFigure scales the figure's width × height space into a box, sends texts to
 * a TextPainter and draws every other kind on the canvas.
 */
#include "services/report/figure_model.h"

#include "services/report/figure_canvas.h"
#include "services/report/text_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <optional>

namespace tavolune::report {

void FigureModel::addRect(const QRectF &rect, const QColor &fill, const QColor &stroke,
                          double strokeWidth)
{
    FigurePrimitive p;
    p.kind = FigurePrimitive::Kind::rect;
    p.rect = rect;
    p.fill = fill;
    p.stroke = stroke;
    p.strokeWidth = strokeWidth;
    items.append(p);
}

void FigureModel::addRotatedRect(const QRectF &rect, double rotationDeg, const QColor &fill,
                                 const QColor &stroke, double strokeWidth)
{
    // Appends a plain rect first and then turns that last item, rotating about the rect's own
    // centre so it turns in place.
    addRect(rect, fill, stroke, strokeWidth);
    FigurePrimitive &p = items.last();
    p.rotated = true;
    p.rotationDeg = rotationDeg;
    p.rotationCenter = rect.center();
}

void FigureModel::addText(const QPointF &at, const QString &text, int fontSize, const QColor &fill,
                          bool centred, double rotationDeg)
{
    FigurePrimitive p;
    p.kind = FigurePrimitive::Kind::text;
    p.center = at;
    p.text = text;
    p.fontSize = fontSize;
    p.fill = fill;
    p.centred = centred;
    // A rotation is recorded only for a nonzero angle, so an upright text stays unrotated and gets
    // no transform attribute in the SVG.
    if (rotationDeg != 0) {
        p.rotated = true;
        p.rotationDeg = rotationDeg;
        p.rotationCenter = at;
    }
    items.append(p);
}

void FigureModel::addCircle(const QPointF &center, double radius, const QColor &fill,
                            const QColor &stroke, double strokeWidth)
{
    FigurePrimitive p;
    p.kind = FigurePrimitive::Kind::circle;
    p.center = center;
    p.radius = radius;
    p.fill = fill;
    p.stroke = stroke;
    p.strokeWidth = strokeWidth;
    items.append(p);
}

void FigureModel::addLine(const QPointF &from, const QPointF &to, const QColor &stroke,
                          double width)
{
    FigurePrimitive p;
    p.kind = FigurePrimitive::Kind::line;
    p.points = {from, to};
    p.stroke = stroke;
    p.strokeWidth = width;
    items.append(p);
}

void FigureModel::addPolyline(const QList<QPointF> &points, const QColor &stroke, double width)
{
    FigurePrimitive p;
    p.kind = FigurePrimitive::Kind::polyline;
    p.points = points;
    p.stroke = stroke;
    p.strokeWidth = width;
    items.append(p);
}

void FigureModel::addPolygon(const QList<QPointF> &points, const QColor &fill, const QColor &stroke,
                             double strokeWidth)
{
    FigurePrimitive p;
    p.kind = FigurePrimitive::Kind::polygon;
    p.points = points;
    p.fill = fill;
    p.stroke = stroke;
    p.strokeWidth = strokeWidth;
    items.append(p);
}

void FigureModel::addMarker(const QPointF &at, const QColor &plateColor, const QString &number)
{
    // The disc has radius 10 and a 2.5 stroke, and the number's baseline sits 3 below the centre.
    // Numbers of four or more characters drop from size 9 to 7, for example "12" at 9 and "1024"
    // at 7.
    addCircle(at, 10, QColor(0xff, 0xff, 0xff), plateColor, 2.5);
    addText(at + QPointF(0, 3), number, number.size() < 4 ? 9 : 7, QColor(0x17, 0x2c, 0x3c), true);
    // Both the disc and the text are tagged with the number, so the overlap check can tell a
    // marker's own parts apart. The disc is items[size - 2] because addText appended exactly one
    // item after it. A number that does not parse gives 0, the same value as an item that is not a
    // marker.
    const int support = number.toInt();
    items[items.size() - 2].marker = support;
    items.last().marker = support;
}

QString svgNumber(double value)
{
    // Always fixed-point with two decimals, so 12.5 becomes "12.50" and 3 becomes "3.00".
    return QString::number(value, 'f', 2);
}

QString svgHex(const QColor &color)
{
    // Each channel is padded to two hex digits with '0', so a red of 10 becomes "0a"; alpha is not
    // written.
    return QStringLiteral("#%1%2%3")
        .arg(color.red(), 2, 16, QLatin1Char('0'))
        .arg(color.green(), 2, 16, QLatin1Char('0'))
        .arg(color.blue(), 2, 16, QLatin1Char('0'));
}

namespace {

QString escapeXml(const QString &text)
{
    return text.toHtmlEscaped();
}

QString pointList(const QList<QPointF> &points)
{
    // Writes SVG point-list syntax: comma within a pair, space between pairs. For example (1,2)
    // and (3.5,4) become "1.00,2.00 3.50,4.00".
    QStringList pairs;
    pairs.reserve(points.size());
    for (const QPointF &p : points)
        pairs.append(svgNumber(p.x()) + QLatin1Char(',') + svgNumber(p.y()));
    return pairs.join(QLatin1Char(' '));
}

QString paintAttributes(const FigurePrimitive &p)
{
    QString out;
    // An invalid fill is written as fill="none", because SVG fills shapes black by default. An
    // invalid stroke leaves the stroke attributes out, and SVG's default is no stroke.
    out += QStringLiteral(" fill=\"%1\"")
               .arg(p.fill.isValid() ? svgHex(p.fill) : QStringLiteral("none"));
    if (p.stroke.isValid())
        out += QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\"")
                   .arg(svgHex(p.stroke), svgNumber(p.strokeWidth));
    return out;
}

QString rotation(const FigurePrimitive &p)
{
    if (!p.rotated)
        return QString();
    // Writes SVG's rotate(angle cx cy), which turns about the given centre; positive angles are
    // clockwise in the y-down space.
    return QStringLiteral(" transform=\"rotate(%1 %2 %3)\"")
        .arg(svgNumber(p.rotationDeg), svgNumber(p.rotationCenter.x()),
             svgNumber(p.rotationCenter.y()));
}

void appendSvg(QString &out, const FigurePrimitive &p)
{
    using Kind = FigurePrimitive::Kind;
    // Lines always write their stroke. Polylines force fill="none" with round caps and joins,
    // matching what the paint path sets for them.
    switch (p.kind) {
    case Kind::rect:
        out += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"")
                   .arg(svgNumber(p.rect.x()), svgNumber(p.rect.y()), svgNumber(p.rect.width()),
                        svgNumber(p.rect.height()));
        out += paintAttributes(p) + rotation(p) + QStringLiteral("/>");
        break;
    case Kind::text:
        out += QStringLiteral("<text x=\"%1\" y=\"%2\"")
                   .arg(svgNumber(p.center.x()), svgNumber(p.center.y()));
        // Texts are placed by their baseline point; text-anchor="middle" centres them on it, like
        // the centred flag does when painting.
        if (p.centred)
            out += QStringLiteral(" text-anchor=\"middle\"");
        out += QStringLiteral(" font-family=\"Helvetica\" font-size=\"%1\" fill=\"%2\"")
                   .arg(p.fontSize)
                   .arg(svgHex(p.fill));
        out += rotation(p) + QLatin1Char('>') + escapeXml(p.text) + QStringLiteral("</text>");
        break;
    case Kind::circle:
        out += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\"")
                   .arg(svgNumber(p.center.x()), svgNumber(p.center.y()), svgNumber(p.radius));
        out += paintAttributes(p) + QStringLiteral("/>");
        break;
    case Kind::line:
        out += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" "
                              "stroke-width=\"%6\"/>")
                   .arg(svgNumber(p.points[0].x()), svgNumber(p.points[0].y()),
                        svgNumber(p.points[1].x()), svgNumber(p.points[1].y()), svgHex(p.stroke),
                        svgNumber(p.strokeWidth));
        break;
    case Kind::polyline:
        out += QStringLiteral("<polyline points=\"%1\" fill=\"none\" stroke=\"%2\" "
                              "stroke-width=\"%3\" stroke-linecap=\"round\" "
                              "stroke-linejoin=\"round\"/>")
                   .arg(pointList(p.points), svgHex(p.stroke), svgNumber(p.strokeWidth));
        break;
    case Kind::polygon:
        out += QStringLiteral("<polygon points=\"%1\"").arg(pointList(p.points));
        out += paintAttributes(p) + QStringLiteral("/>");
        break;
    }
}

} // namespace

QString figureToSvg(const FigureModel &figure)
{
    QString out;
    // A sizing hint only: about 160 characters for the header and 120 per item.
    out.reserve(160 + figure.items.size() * 120);
    // The same width and height are also written as the viewBox, so the SVG scales uniformly when
    // resized.
    out += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                          "viewBox=\"0 0 %1 %2\">")
               .arg(figure.width)
               .arg(figure.height);
    // Clipping needs both a non-empty clip and clippedItems above zero. With clippedItems 0,
    // nothing is cut, even if a clip is set.
    const bool clipped = !figure.clip.isEmpty() && figure.clippedItems > 0;
    if (clipped)
        out += QStringLiteral("<defs><clipPath id=\"window\"><rect x=\"%1\" y=\"%2\" "
                              "width=\"%3\" height=\"%4\"/></clipPath></defs>"
                              "<g clip-path=\"url(#window)\">")
                   .arg(svgNumber(figure.clip.x()), svgNumber(figure.clip.y()),
                        svgNumber(figure.clip.width()), svgNumber(figure.clip.height()));
    for (int i = 0; i < figure.items.size(); ++i) {
        // The group closes just before the first unclipped item. For example, with 10 items and
        // clippedItems 6, items 0–5 sit inside the group and "</g>" comes before item 6.
        if (clipped && i == figure.clippedItems)
            out += QStringLiteral("</g>");
        appendSvg(out, figure.items[i]);
    }
    // When clippedItems reaches past the last item, the loop never closes the group, so it is
    // closed here.
    if (clipped && figure.clippedItems >= figure.items.size())
        out += QStringLiteral("</g>");
    out += QStringLiteral("</svg>");
    return out;
}

void paintFigure(QPainter &painter, const FigureModel &figure, const QRectF &box,
                 const QString &fontFamily, TextPainter *textPainter)
{
    // Uses the painter's current world transform as toDevice, so box is given in the painter's
    // present coordinates.
    paintFigure(painter, painter.worldTransform(), figure, box, fontFamily, textPainter);
}

void paintFigure(QPainter &painter, const QTransform &toDevice, const FigureModel &figure,
                 const QRectF &box, const QString &fontFamily, TextPainter *textPainter)
{
    // Without a caller's TextPainter, a local one built on the painter is used and lives until
    // this call ends.
    std::optional<TextPainter> ownTexts;
    if (!textPainter)
        textPainter = &ownTexts.emplace(painter);
    // Takes the smaller of the two ratios so the whole figure fits undistorted, then centres it.
    // For example, a 500 × 280 figure in a 250 × 250 box gets scale 0.5, becomes 250 × 140, and is
    // moved down by (250 - 140) / 2 = 55.
    const double scale = std::min(box.width() / figure.width, box.height() / figure.height);
    const QPointF origin(box.x() + (box.width() - figure.width * scale) / 2,
                         box.y() + (box.height() - figure.height * scale) / 2);
    QTransform local;
    local.translate(origin.x(), origin.y());
    local.scale(scale, scale);
    // local is applied first and toDevice after it, taking figure units into box space and then
    // onto the device.
    FigureCanvas canvas(painter, local * toDevice);

    // Colours as the SVG gives them: opacity dropped; caps and joins SVG's defaults for the
    // elements that do not set them.
    const auto stroke = [&canvas](const FigurePrimitive &p, Qt::PenCapStyle cap = Qt::FlatCap,
                                  Qt::PenJoinStyle join = Qt::MiterJoin) {
        canvas.setStroke(p.stroke.isValid() ? QColor(p.stroke.rgb()) : QColor(), p.strokeWidth, cap,
                         join);
    };
    const auto fill = [&canvas](const FigurePrimitive &p) {
        canvas.setFill(p.fill.isValid() ? QColor(p.fill.rgb()) : QColor());
    };

    using Kind = FigurePrimitive::Kind;
    // Uses the same clip rule as figureToSvg, so both outputs cut the same items.
    const bool clipped = !figure.clip.isEmpty() && figure.clippedItems > 0;
    if (clipped)
        canvas.clipTo(figure.clip);
    // Texts go through textPainter, not the canvas. afterText makes canvas.sync() run once at each
    // switch from texts back to other items, rather than once per item.
    bool afterText = false;
    for (int i = 0; i < figure.items.size(); ++i) {
        if (clipped && i == figure.clippedItems)
            canvas.endClip();
        const FigurePrimitive &p = figure.items[i];
        if (afterText && p.kind != Kind::text) {
            canvas.sync();
            afterText = false;
        }
        switch (p.kind) {
        case Kind::rect:
            stroke(p);
            fill(p);
            if (p.rotated)
                canvas.drawRotatedRect(p.rect, p.rotationDeg, p.rotationCenter);
            else
                canvas.drawRect(p.rect);
            break;
        case Kind::text:
            // Texts receive the canvas's device transform so they land in the same scaled space;
            // their fill loses alpha like the other colours.
            textPainter->draw(canvas.toDevice(), p.center, p.text, fontFamily, false, p.fontSize,
                              QColor(p.fill.rgb()), 0, p.centred, p.rotated ? p.rotationDeg : 0);
            afterText = true;
            break;
        case Kind::circle:
            stroke(p);
            fill(p);
            canvas.drawCircle(p.center, p.radius);
            break;
        case Kind::line:
            stroke(p);
            canvas.drawLine(p.points[0], p.points[1]);
            break;
        case Kind::polyline:
            stroke(p, Qt::RoundCap, Qt::RoundJoin);
            // Any fill left over from an earlier item is cleared, matching the SVG's fill="none"
            // for polylines.
            canvas.setFill(QColor());
            canvas.drawPolyline(QPolygonF(p.points));
            break;
        case Kind::polygon:
            stroke(p);
            fill(p);
            canvas.drawPolygon(QPolygonF(p.points));
            break;
        }
    }
    // Runs whether or not the clip was ended in the loop, which covers clippedItems reaching past
    // the last item and the case with no clip at all.
    canvas.endClip();
}

} // namespace tavolune::report
