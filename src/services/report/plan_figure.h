#pragma once

#include "core/enums.h"
#include "services/report/figure_model.h"
#include "services/report/report_texts.h"

#include <QList>

namespace tavolune {

struct Room;
struct SupportPlacement;
struct SurfacePalette;

namespace report {

// The top view's fixed frame: s and the offsets that centre the room in the 500 × 280 drawing.
struct PlanFrame
{
    double length = 1; // raised to 1 when smaller
    double width = 1;
    double scale = 1;
    double originX = 0;
    double originY = 0;

    static PlanFrame forRoom(const Room &room);
    QPointF map(double x, double y) const;
};

struct FigureScene;

// The top view before its markers are placed, its dimensions written in the texts' language.
FigureScene planScene(const Room &room, const QList<SupportPlacement> &supports,
                      const SurfacePalette &palette, PipeRouteMode mode,
                      const ReportTexts &texts = ReportTexts::of(ReportLanguage::french));

// "Vue du dessus": the room to scale, its dimensions and origin, the pipe route, every plate
// seen from above and its numbered marker.
FigureModel planFigure(const Room &room, const QList<SupportPlacement> &supports,
                       const SurfacePalette &palette, PipeRouteMode mode,
                       const ReportTexts &texts = ReportTexts::of(ReportLanguage::french));

struct DetailFrame;
struct DetailOptions;

// The shape of the top view's detail sheets: bands above and left of the window for their
// dimensions, and no larger than kLargestDetailScale.
DetailOptions planDetailOptions(const Room &room);

// A detail sheet's own dimensions: its area's extent along and across the room, in survey
// coordinates, above and left of its window.
void addPlanDetailDimensions(FigureModel &sheet, const DetailFrame &frame, const Room &room,
                             const ReportTexts &texts = ReportTexts::of(ReportLanguage::french));

// The plate colour of a surface: floor, ceiling, or the walls' shared colour.
QColor plateColor(const SurfacePalette &palette, MountSurface surface);

} // namespace report
} // namespace tavolune
