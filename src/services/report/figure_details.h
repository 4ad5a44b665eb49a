#pragma once

#include "services/report/figure_model.h"
#include "services/report/figure_overlap.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <functional>

namespace tavolune::report {

struct FigureScene;

// Where a detail sheet shows its area: the window it draws in (the drawing is cut to it), the
// area inside it, and the magnification from the overview to the sheet.
struct DetailFrame
{
    double width = 0;
    double height = 0;
    QRectF window;      // on the sheet
    QRectF areaOnSheet; // the area, centred in the window with room around it for markers
    QRectF area;        // the same area on the overview
    double zoom = 1;

    QPointF map(const QPointF &overviewPoint) const
    {
        return areaOnSheet.topLeft() + (overviewPoint - area.topLeft()) * zoom;
    }
    QRectF markerArea() const;
};

// The shape of the detail sheets of one figure. A sheet's figure is drawn at its own size in
// the report (one figure unit is one point), so its markers and numbers keep their full size.
struct DetailOptions
{
    double width = 500;
    double maxHeight = 560;
    double minHeight = 160;
    double topBand = 0;  // above the window, for the sheet's own texts
    double leftBand = 0; // left of the window
    // The largest magnification of the overview: past it plates would outgrow the page, and
    // supports in one spot are rather shared between sheets of the same area.
    double maxZoom = 8;
};

// Figure units (points on a detail sheet) per millimetre of the room, at most: a metre is then
// 200 pt, a plate of 20 cm 40 pt.
inline constexpr double kLargestDetailScale = 0.2;

// One detail sheet: its name ("A", "B" …), its area on the overview, the supports it numbers
// (their numbers, in list order) and its figure.
struct DetailSheet
{
    QString name;
    QRectF area;
    QList<int> supports;
    FigureModel figure;
};

struct FigureDetails
{
    FigureModel overview;
    QList<DetailSheet> sheets;
};

// Adds a sheet's own texts (its dimensions) in the bands around its window.
using DetailDecoration = std::function<void(FigureModel &sheet, const DetailFrame &frame)>;

// "A" … "Z", then "AA", "AB" …
QString detailName(int index);

// The overview of a scene and, when any of its markers or labels overlap, the detail sheets
// that show every support at a readable size: the supports are shared among areas (the drawing
// split in halves until each area's markers all find a spot close to their plate), each area
// is outlined and named on the overview, and each support is numbered on exactly one sheet. A
// figure where nothing overlaps is the overview alone, exactly as composeOverview draws it.
// Names are taken from nextName on, which is moved past them.
FigureDetails detailFigures(const FigureScene &scene, const TextWidth &width,
                            const DetailOptions &options, int &nextName,
                            const DetailDecoration &decorate = {});

} // namespace tavolune::report
