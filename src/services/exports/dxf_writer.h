#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace tavolune::exports {

// A small ASCII DXF writer (AutoCAD 2000, AC1015) for the few entities a room plan needs: lines,
// light-weight polylines, circles and single-line texts on named layers. It
// writes the whole frame a reader expects of that version (tables, the two layout blocks, the
// root dictionary and the layouts, handles and owners) so that CAD programs open the file
// without repairing it. Text is written in the drawing's code page, Windows-1252 (every French
// letter), and any other character as \U+XXXX, as AutoCAD itself writes them.
class DxfWriter final
{
public:
    // Layers are created in the order given, after the standard layer "0". A layer with a
    // colour gets it as a true colour (and the nearest indexed colour for older readers); one
    // without takes colour 7, which every CAD program shows in the contrasting colour of its
    // background, white on dark, black on light.
    void addLayer(const QString &name, const std::optional<QColor> &color);

    void line(const QString &layer, const QPointF &a, const QPointF &b);
    void polyline(const QString &layer, const QList<QPointF> &points, bool closed);
    void circle(const QString &layer, const QPointF &centre, double radius);
    // A text with the default justification, left on the baseline: at is its baseline's start.
    // Readers agree on that one; several ignore the others (a right-aligned text comes out
    // left-aligned in LibreOffice Draw and Inkscape), so callers compute where the text starts.
    // rotationDeg turns it counter-clockwise about at.
    void text(const QString &layer, const QPointF &at, double height, const QString &text,
              double rotationDeg = 0);

    // The finished file; extents is the drawing's bounding box, for the initial view.
    QByteArray finish(const QRectF &extents) const;

    // A DXF string value: one line in Windows-1252, control characters as spaces, characters the
    // code page lacks as \U+XXXX (those beyond the basic plane, which that escape cannot hold,
    // as U+FFFD).
    static QByteArray encodeText(const QString &text);
    // The nearest of the nine basic AutoCAD colour indices, for readers that ignore true colour.
    static int nearestColorIndex(const QColor &color);

private:
    struct Layer
    {
        QString name;
        std::optional<QColor> color;
    };
    QByteArray &entity(const char *type, const QString &layer, const char *subclass);

    QList<Layer> m_layers;
    QByteArray m_entities;
    mutable quint32 m_nextHandle = 0x100; // entity handles; the fixed frame uses those below
};

} // namespace tavolune::exports
