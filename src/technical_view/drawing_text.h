#pragma once

#include <QFont>
#include <QSizeF>
#include <QStaticText>
#include <QString>

class QPainter;

namespace tavolune {

// One text style of the drawing, with the laid-out texts kept across pictures: a repaint lays
// out only the texts it has not seen yet, since most pictures repeat the previous one's texts.
class DrawingTextStyle
{
public:
    // pixelSize in logical pixels; weight 400 normal, 700 bold, 800 extra bold.
    DrawingTextStyle(int pixelSize, int weight, double letterSpacing);

    const QFont &font() const { return m_font; }
    QStaticText layout(const QString &text) const;
    QSizeF size(const QString &text) const { return layout(text).size(); }

    // Draws one text with its top-left corner at the point; sets the painter's font and pen.
    void draw(QPainter &painter, const QString &text, QPointF topLeft, const QColor &color) const;

    // The drawing's usual single-line text: letter spacing 0.5.
    static DrawingTextStyle label(int pixelSize) { return DrawingTextStyle(pixelSize, 400, 0.5); }

    struct Cache;

private:
    QFont m_font;
    Cache *m_cache;
};

} // namespace tavolune
