#pragma once

#include "services/report/figure_model.h"

#include <QList>

namespace tavolune::report {

// One support as a figure draws it before its marker is placed: its plate (and a pipe saddle's
// post), the point its leader starts from, and the colour that rings its marker.
struct FigureSupport
{
    int number = 0; // from 1, in list order
    QPointF anchor;
    QColor color;
    QList<FigurePrimitive> body;
};

// A figure before its markers: the parts that do not depend on where markers go, so that the
// overview and every detail sheet place their own markers over the same drawing.
struct FigureScene
{
    FigureModel background; // room, dimensions, origin, pipe route
    QList<FigureSupport> supports;
};

// The figure at a glance: every support's body, leader and marker in list order over the
// background, markers placed over the whole drawing.
FigureModel composeOverview(const FigureScene &scene);

} // namespace tavolune::report
