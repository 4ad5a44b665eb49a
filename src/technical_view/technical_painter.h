#pragma once

#include "core/room.h"
#include "core/support_placement.h"
#include "core/surface_palette.h"
#include "l10n/strings.h"
#include "technical_view/camera_mark.h"
#include "technical_view/plate_numbers.h"
#include "technical_view/selection_marks.h"
#include "technical_view/support_geometry.h"
#include "technical_view/technical_colors.h"
#include "technical_view/technical_view_state.h"
#include "technical_view/view_geometry.h"

#include <QList>
#include <QSizeF>

#include <optional>
#include <vector>

class QPainter;

namespace tavolune {

class PipeRouteCache;

// Paints one technical drawing of a room from its inputs. A painter lives from one change of the
// inputs to the next: its focus support and its fitted perspective frames are worked out once and
// never invalidated, because any input that would change them makes a new painter.
class TechnicalPainter
{
public:
    TechnicalPainter(Room room, QList<SupportPlacement> supports, TechnicalViewState state,
                     SurfacePalette palette, TechnicalColors colors, Strings strings);

    void paint(QPainter &painter, QSizeF size) const;
    // Whether a picture of this painter may differ from one of the previous painter.
    bool shouldRepaint(const TechnicalPainter &previous) const;

    // The support a tap at this canvas point picks, or -1.
    int pickSupportIndex(QSizeF size, QPointF tap) const;
    // The support whose plate, as drawn, lies under the point (what a drag grabs), or -1.
    int grabSupportIndex(QSizeF size, QPointF point) const;
    // Where the painted route is kept between pictures; none paints it every time.
    void setRouteCache(PipeRouteCache *cache) { m_routeCache = cache; }

    const Room &room() const { return m_room; }
    const QList<SupportPlacement> &supports() const { return m_supports; }
    const TechnicalViewState &state() const { return m_state; }
    const TechnicalColors &colors() const { return m_colors; }
    // The texts of the drawing come from this table's language.
    const Strings &strings() const { return m_strings; }

    // The selected support, which the perspective centres on; none while the room is framed.
    const SupportPlacement *focusSupport() const;
    const IsometricFrame &frameFor(QSizeF size) const;
    ViewGeometry viewGeometry(QSizeF size) const;

    // The plate numbers of a picture of this size, before placement, with their text sizes.
    struct Labels
    {
        QList<PlateLabel> labels;
        QList<QSizeF> textSizes;
    };
    Labels plateLabels(QSizeF size) const;
    // The camera marks of the supports with photos in a picture of this size, as painted.
    QList<PlacedCameraMark> cameraMarks(QSizeF size) const;

private:
    struct SupportShape
    {
        int index;
        QPointF point;
        Quad outline;
        QColor color;
        bool selected;
    };
    bool labelsShown() const;
    int selectedForGuidesIndex() const;
    std::vector<SupportShape> supportShapes(const ViewGeometry &view) const;
    Labels labelsFor(const std::vector<SupportShape> &shapes) const;

    QRectF viewTitleRect() const;
    QColor gridDotColor() const;
    void paintGrid(QPainter &painter, QSizeF size) const;
    void paintRoom(QPainter &painter, const ViewGeometry &view) const;
    struct RouteLine
    {
        QList<SupportPlacement> saddles;
        QList<QPointF> points;
        double diameter = 0;
        double width = 0;
    };
    RouteLine routeLine(const ViewGeometry &view) const;
    // Where the route's caption goes (its text in caption), if it is shown and finds a place.
    std::optional<QRectF> pipeCaption(const ViewGeometry &view, const RouteLine &line,
                                      QString *caption) const;
    // Returns the caption's plate, for the marks to keep clear of.
    std::optional<QRectF> paintPipeRoute(QPainter &painter, const ViewGeometry &view) const;
    SelectionGuides guidesFor(const ViewGeometry &view, int selected) const;
    // Returns where the readings went, for the marks to keep clear of.
    QList<QRectF> paintGuides(QPainter &painter, const ViewGeometry &view, int selected) const;
    void paintSupport(QPainter &painter, const ViewGeometry &view, const SupportShape &shape) const;
    // Returns the placed numbers, for the marks to keep clear of.
    QList<PlacedNumber> paintNumbers(QPainter &painter, QSizeF size, const Labels &labels) const;
    QList<PlacedCameraMark> marksFor(const std::vector<SupportShape> &shapes,
                                     const QList<PlacedNumber> &numbers,
                                     const QList<QRectF> &others, QSizeF size) const;
    void paintTarget(QPainter &painter, const ViewGeometry &view, int selected) const;
    void paintMeasure(QPainter &painter, const ViewGeometry &view) const;

    Room m_room;
    QList<SupportPlacement> m_supports;
    TechnicalViewState m_state;
    SurfacePalette m_palette;
    TechnicalColors m_colors;
    Strings m_strings;

    PipeRouteCache *m_routeCache = nullptr;
    mutable std::optional<int> m_focusIndex; // -1: no focus
    mutable std::vector<std::pair<QSizeF, IsometricFrame>> m_frames;
};

} // namespace tavolune
