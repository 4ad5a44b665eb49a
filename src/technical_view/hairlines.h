#pragma once

#include <QColor>
#include <QLineF>
#include <QList>

#include <vector>

class QPainter;

namespace tavolune {

struct HairlineSet
{
    QColor color;
    QList<QLineF> lines;
};

// Draws solid antialiased lines of the given width (at most 1 px), each set in its colour. On a
// plain premultiplied 32-bit image with no clip, no scaling and normal blending they are written
// straight into the pixels, a few times faster than the raster engine's per-pixel spans, which
// made the hundreds of long number leaders of a crowded room cost more than all its plates;
// elsewhere the painter draws them with a pen of that width. Either way the lines are spread over
// two pixels across their run with the pen width as opacity, as the raster engine draws thin
// lines. Where lines of different sets cross, which one lies on top is not defined.
void drawHairlines(QPainter &painter, const std::vector<HairlineSet> &sets, double width);

// True when drawHairlines writes straight into the pixels of this painter's image.
bool hairlinesDirect(const QPainter &painter);

} // namespace tavolune
