#pragma once

#include "core/enums.h"
#include "core/parallel_projection.h"
#include "services/report/figure_model.h"

#include <QList>

namespace tavolune {

struct Room;
struct SupportPlacement;
struct SurfacePalette;

namespace report {

// The fixed oblique projection of the room box into the 500 × 280 drawing: one millimetre along x
// moves (1, 0.42)·scale, along y (−0.75, 0.42)·scale, up z (0, −1)·scale.
struct PerspectiveFrame
{
    double length = 1; // each raised to 1 when smaller
    double width = 1;
    double height = 1;
    double scale = 1;
    double offsetX = 0;
    double offsetY = 0;

    static PerspectiveFrame forRoom(const Room &room);
    ParallelProjection projection() const;
    QPointF project(double x, double y, double z) const;
};

struct DetailOptions;
struct FigureScene;

// The shape of the perspective's detail sheets: no larger than kLargestDetailScale.
DetailOptions perspectiveDetailOptions(const Room &room);

// The perspective before its markers are placed.
FigureScene perspectiveScene(const Room &room, const QList<SupportPlacement> &supports,
                             const SurfacePalette &palette, PipeRouteMode mode);

// "Vue en perspective": the room box, the pipe route, every plate on its surface, a post for
// every pipe saddle, and the same numbered markers as the top view.
FigureModel perspectiveFigure(const Room &room, const QList<SupportPlacement> &supports,
                              const SurfacePalette &palette, PipeRouteMode mode);

} // namespace report
} // namespace tavolune
