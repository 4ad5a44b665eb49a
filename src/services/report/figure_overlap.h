#pragma once

#include "services/report/figure_model.h"

#include <QList>
#include <QRectF>

#include <functional>
#include <limits>

namespace tavolune::report {

// The advance of a figure text of the given size, in figure units.
using TextWidth = std::function<double(const QString &text, double size)>;

// A stand-in when no font is at hand: wide enough for the report face's digits and capitals.
TextWidth estimatedTextWidth();

// The region a figure text takes, from its ascent to its descent, turned with the text.
QRectF figureTextBox(const FigurePrimitive &text, const TextWidth &width);

// Whether the segment a–b passes through box (its edges included).
bool segmentMeetsBox(const QPointF &a, const QPointF &b, const QRectF &box);

// Two items of a figure that get in each other's way: first is drawn before second.
struct FigureOverlap
{
    int first = 0;
    int second = 0;
};

// Where a figure stops being readable. The labels are its texts and its markers' discs: two
// labels must not overlap (a marker's disc holds its own number), and nothing drawn after a
// label (a plate, a post, a leader, another marker) may cover it. Stops after limit findings.
// Near-linear: items are looked up through a grid.
QList<FigureOverlap> figureOverlaps(const FigureModel &figure, const TextWidth &width,
                                    int limit = std::numeric_limits<int>::max());

inline bool isCrowded(const FigureModel &figure, const TextWidth &width)
{
    return !figureOverlaps(figure, width, 1).isEmpty();
}

} // namespace tavolune::report
