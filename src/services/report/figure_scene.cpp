/*
 * Turns a scene into its overview figure: the background first, then for each support in list
 * order its body, a leader from its anchor, and its numbered marker.
 */
#include "services/report/figure_scene.h"

#include "services/report/figure_colors.h"
#include "services/report/marker_placement.h"

namespace tavolune::report {

FigureModel composeOverview(const FigureScene &scene)
{
    FigureModel figure = scene.background;
    figure.items.reserve(figure.items.size() + scene.supports.size() * 6);
    // One placer serves the whole figure, so every support's marker keeps its distance from all
    // the others.
    MarkerPlacer markers;
    for (const FigureSupport &support : scene.supports) {
        figure.items += support.body;
        const QPointF m = markers.place(support.anchor);
        figure.addLine(support.anchor, m, kLeader, 0.8);
        figure.addMarker(m, support.color, QString::number(support.number));
    }
    return figure;
}

} // namespace tavolune::report
