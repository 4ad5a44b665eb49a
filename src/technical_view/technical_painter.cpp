/*
 * Draws the room's technical view (top, side or perspective) from a snapshot of the room, its
 * supports, the view state, surface palette, colours and strings. It also answers hit tests and
 * label queries on the same geometry. paint draws the layers in a fixed order, so that later ones
 * cover earlier ones: background and grid, room, pipe route and caption, selection guides,
 * supports, plate numbers, camera marks, perspective target, measure mark, then the title. Each
 * entry point rebuilds a ViewGeometry for the given canvas size, while the perspective frame for
 * each size and the focus support index are cached in mutable members.
 */
#include "technical_view/technical_painter.h"

#include "core/pipe_route.h"
#include "technical_view/direct_manipulation.h"
#include "technical_view/drawing_text.h"
#include "technical_view/hairlines.h"
#include "technical_view/pipe_route_cache.h"
#include "technical_view/pipe_route_drawing.h"
#include "technical_view/raster_cache.h"
#include "technical_view/raster_strokes.h"
#include "technical_view/room_drawing.h"
#include "technical_view/selection_marks.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace tavolune {

namespace {

// Fixed colours taken from no colour set, so they stay the same on dark and light backgrounds:
// number badges, thickness shading, hole fill, pipe casing, the selected saddle and the
// perspective target.
const QColor kNumberDark = QColor::fromRgba(0xFF101519);
const QColor kNumberLight = QColor::fromRgba(0xFFE7EBEF);
const QColor kThicknessShade = QColor::fromRgba(0xFF11171C);
const QColor kHoleFill = QColor::fromRgba(0xFF090D10);
const QColor kPipeCasing = QColor::fromRgba(0xFF071216);
const QColor kSelectedSaddle = QColor::fromRgba(0xFFD7E9F7);
const QColor kTargetGlow = QColor::fromRgba(0xFF78B9ED);
const QColor kTargetLine = QColor::fromRgba(0xFFC3DBEF);
const QColor kTargetFill = QColor::fromRgba(0xFF0E1419);

// Scales the existing alpha rather than replacing it, so an already translucent colour becomes
// more so: alpha 0.5 at opacity 0.72 gives 0.36.
QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

bool sameRoom(const Room &a, const Room &b)
{
    // Only these fields are compared, so a change to any other Room member does not by itself
    // cause a repaint.
    return a.id == b.id && a.projectId == b.projectId && a.name == b.name
           && a.lengthMm == b.lengthMm && a.widthMm == b.widthMm && a.heightMm == b.heightMm
           && a.originCorner == b.originCorner && a.swapXY == b.swapXY;
}

void drawQuad(QPainter &painter, const Quad &quad)
{
    painter.drawConvexPolygon(quad.data(), int(quad.size()));
}

Quad shifted(const Quad &quad, QPointF by)
{
    return {quad[0] + by, quad[1] + by, quad[2] + by, quad[3] + by};
}

void drawAxis(QPainter &painter, const AxisArrow &arrow, const DrawingTextStyle &letterStyle,
              const TechnicalColors &colors)
{
    // The shaft is drawn at 72 % opacity through drawTranslucentLines, and the letter in the full
    // axis colour.
    const QColor color = colors.axis(arrow.letter);
    painter.setPen(strokePen(withOpacity(color, 0.72), 1.05));
    drawTranslucentLines(painter, {QLineF(arrow.start, arrow.end)});
    letterStyle.draw(painter, arrow.letter, arrow.letterTopLeft, color);
}

} // namespace

// Every input is taken by value and moved in; m_focusIndex and m_frames start empty and are filled
// on demand by focusSupport and frameFor.
TechnicalPainter::TechnicalPainter(Room room, QList<SupportPlacement> supports,
                                   TechnicalViewState state, SurfacePalette palette,
                                   TechnicalColors colors, Strings strings)
    : m_room(std::move(room))
    , m_supports(std::move(supports))
    , m_state(std::move(state))
    , m_palette(palette)
    , m_colors(colors)
    , m_strings(std::move(strings))
{}

bool TechnicalPainter::shouldRepaint(const TechnicalPainter &previous) const
{
    // The support list is compared as the same list, so a caller that changes a support hands
    // over a new list; comparing thousands of records on every rebuild would cost more than the
    // repaint it saves.
    return !sameRoom(m_room, previous.m_room) || !m_supports.isSharedWith(previous.m_supports)
           || m_palette != previous.m_palette || m_state != previous.m_state
           || m_colors != previous.m_colors
           || m_strings.languageCode() != previous.m_strings.languageCode();
}

const SupportPlacement *TechnicalPainter::focusSupport() const
{
    // The search runs once and its result is cached. When the first support with the selected id
    // is found, its index is stored. Otherwise -1 is stored, which also happens when
    // centreOnSelection is off or nothing is selected.
    if (!m_focusIndex) {
        m_focusIndex = -1;
        if (m_state.centreOnSelection && !m_state.selectedId.isEmpty()) {
            for (int i = 0; i < m_supports.size(); ++i) {
                if (m_supports[i].id == m_state.selectedId) {
                    m_focusIndex = i;
                    break;
                }
            }
        }
    }
    return *m_focusIndex >= 0 ? &m_supports[*m_focusIndex] : nullptr;
}

const IsometricFrame &TechnicalPainter::frameFor(QSizeF size) const
{
    // A linear search over the cached (size, frame) pairs. A size not seen before appends a frame
    // built around the focus support, with the state's pitch, yaw and zoom.
    for (const auto &[cachedSize, frame] : m_frames) {
        if (cachedSize == size)
            return frame;
    }
    m_frames.emplace_back(size, isometricFrame(m_room, size, focusSupport(), m_state.pitch,
                                               m_state.yaw, m_state.zoom));
    return m_frames.back().second;
}

ViewGeometry TechnicalPainter::viewGeometry(QSizeF size) const
{
    // Only the perspective needs a projection frame; the other modes pass a default frame and
    // never add to the frame cache.
    const IsometricFrame frame
        = m_state.mode == TechnicalViewMode::perspective ? frameFor(size) : IsometricFrame{};
    return makeViewGeometry(m_room, m_state, size, frame);
}

int TechnicalPainter::pickSupportIndex(QSizeF size, QPointF tap) const
{
    // Hit tests run on the same geometry paint would build for this size, so a tap matches what is
    // drawn.
    return tavolune::pickSupportIndex(viewGeometry(size), m_supports, tap);
}

int TechnicalPainter::grabSupportIndex(QSizeF size, QPointF point) const
{
    return tavolune::grabSupportIndex(viewGeometry(size), m_supports, m_state.selectedId, point);
}

bool TechnicalPainter::labelsShown() const
{
    // Top and side views always show labels, while the perspective shows them only when
    // showDetails is on.
    return m_state.mode != TechnicalViewMode::perspective || m_state.showDetails;
}

int TechnicalPainter::selectedForGuidesIndex() const
{
    if (m_state.selectedId.isEmpty())
        return -1;
    // Guides go to the first support whose id matches the selection. In a side view, a support not
    // visible from the observed wall is skipped. The result is -1 when nothing qualifies.
    for (int i = 0; i < m_supports.size(); ++i) {
        const SupportPlacement &s = m_supports[i];
        if (s.id != m_state.selectedId)
            continue;
        if (m_state.mode == TechnicalViewMode::side
            && !visibleInSideView(s.surface, m_state.observedWall))
            continue;
        return i;
    }
    return -1;
}

std::vector<TechnicalPainter::SupportShape>
TechnicalPainter::supportShapes(const ViewGeometry &view) const
{
    // Each shape keeps its support's index into m_supports, so supports left out in a side view
    // leave gaps instead of renumbering the rest.
    std::vector<SupportShape> shapes;
    shapes.reserve(size_t(m_supports.size()));
    for (int i = 0; i < m_supports.size(); ++i) {
        const SupportPlacement &s = m_supports[i];
        if (view.mode == TechnicalViewMode::side
            && !visibleInSideView(s.surface, view.observedWall))
            continue;
        // A support counts as selected when it is the single selection or in the multi-selection
        // set; the isEmpty test keeps an unset selectedId from matching any support.
        const bool selected = (!m_state.selectedId.isEmpty() && s.id == m_state.selectedId)
                              || m_state.selectedIds.contains(s.id);
        const QPointF p = view.supportPoint(s);
        // The selected flag only raises the outline's minimum side; the colour comes from the
        // palette entry for the support's surface.
        shapes.push_back({i, p, platePath(view, s, p, selected),
                          QColor::fromRgba(m_palette.colorFor(s.surface)), selected});
    }
    return shapes;
}

TechnicalPainter::Labels TechnicalPainter::labelsFor(const std::vector<SupportShape> &shapes) const
{
    Labels result;
    if (!labelsShown())
        return result;
    // The same 11 px, weight-800 style that paintNumbers draws with, so the measured sizes fit the
    // drawn text.
    const DrawingTextStyle numberStyle(11, 800, 0);
    result.labels.reserve(qsizetype(shapes.size()));
    result.textSizes.reserve(qsizetype(shapes.size()));
    for (const SupportShape &shape : shapes) {
        const SupportPlacement &s = m_supports[shape.index];
        // inside means the number can sit on a plate seen face-on; in the perspective it stays
        // false, so every number there gets a badge and a leader.
        bool inside = false;
        if (m_state.mode == TechnicalViewMode::top)
            inside = !isWall(s.surface); // floor and ceiling plates are seen face-on
        else if (m_state.mode == TechnicalViewMode::side)
            inside = s.surface == m_state.observedWall;
        // The text numbers the support by its index in m_supports, not by its position among the
        // visible shapes.
        PlateLabel label{shape.point, quadBounds(shape.outline), shape.color,
                         plateNumberText(shape.index), inside};
        // textSizes stays parallel to labels, one measured size per label, because
        // placePlateNumbers takes both lists together.
        result.textSizes.append(numberStyle.size(label.text));
        result.labels.append(std::move(label));
    }
    return result;
}

TechnicalPainter::Labels TechnicalPainter::plateLabels(QSizeF size) const
{
    // Rebuilds geometry, shapes and labels for this size, so the result matches what paint would
    // place.
    return labelsFor(supportShapes(viewGeometry(size)));
}

void TechnicalPainter::paint(QPainter &painter, QSizeF size) const
{
    painter.save();
    // One geometry for this size serves every layer below.
    const ViewGeometry view = viewGeometry(size);

    // With a usable raster cache, background and grid arrive as one cached image; otherwise they
    // are filled and dotted directly.
    if (raster_cache::usable(painter)) {
        // The grid is fixed to the canvas, so it comes with the background from one picture to
        // the next.
        // An opaque background is copied rather than blended over what was there.
        const QImage background = raster_cache::backgroundWithGrid(
            size, painter.device()->devicePixelRatioF(), m_colors.background, gridDotColor());
        const bool opaque = m_colors.background.alpha() == 255;
        // copyWholeOpaque is tried only for an opaque background. If it is not taken, the image is
        // drawn instead, in Source mode when the painter was in SourceOver, and SourceOver is set
        // back afterwards.
        if (!opaque || !raster_cache::copyWholeOpaque(painter, background)) {
            const bool copy
                = opaque && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
            if (copy)
                painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QPointF(0, 0), background);
            if (copy)
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
    } else {
        painter.fillRect(QRectF(QPointF(0, 0), size), m_colors.background);
        paintGrid(painter, size);
    }
    paintRoom(painter, view);
    // caption stays empty when the route is hidden, has fewer than two saddles, or finds no place
    // for its caption.
    std::optional<QRectF> caption;
    if (m_state.showPipeRoute)
        caption = paintPipeRoute(painter, view);

    const int selected = selectedForGuidesIndex();
    // What the camera marks keep off, besides the numbers: the view's title, the route's caption,
    // the selection's readings.
    QList<QRectF> keepClear{viewTitleRect()};
    if (caption)
        keepClear.append(*caption);
    // Guides and their readings appear only in top and side views; in the perspective the
    // selection gets paintTarget after the supports instead.
    if (selected >= 0 && !view.isPerspective())
        keepClear.append(paintGuides(painter, view, selected));

    // Supports are painted in list order, so a later one covers an earlier one where their
    // outlines overlap.
    const std::vector<SupportShape> shapes = supportShapes(view);
    for (const SupportShape &shape : shapes) {
        // What a search leaves out stays in place, faded, so the matches stand out in the room.
        const bool dimmed = m_state.dimmedIds.contains(m_supports[shape.index].id);
        // The opacity is saved and restored around each support so that dimming one does not carry
        // over to the next; 0.22 multiplies whatever opacity the painter already had.
        const qreal opacity = painter.opacity();
        if (dimmed)
            painter.setOpacity(opacity * 0.22);
        paintSupport(painter, view, shape);
        painter.setOpacity(opacity);
    }

    if (labelsShown()) {
        // Numbers are placed before camera marks, and marksFor adds their badges to the areas the
        // marks keep off.
        const QList<PlacedNumber> numbers = paintNumbers(painter, size, labelsFor(shapes));
        paintCameraMarks(painter, marksFor(shapes, numbers, keepClear, size), m_colors.background,
                         m_colors.cameraMark);
    }
    // The target and the measure mark come after the numbers so that they stay on top; only the
    // title is drawn later.
    if (selected >= 0 && view.isPerspective())
        paintTarget(painter, view, selected);
    if (m_state.measuring)
        paintMeasure(painter, view);
    if (labelsShown())
        DrawingTextStyle::label(11).draw(painter, viewTitle(m_state.mode, m_strings),
                                         viewTitleRect().topLeft(), m_colors.line);
    painter.restore();
}

QRectF TechnicalPainter::viewTitleRect() const
{
    // Anchored at (20, 18) and sized to the title text; paint, pipeCaption and cameraMarks all use
    // it to keep other text off the title.
    return QRectF(QPointF(20, 18),
                  DrawingTextStyle::label(11).size(viewTitle(m_state.mode, m_strings)));
}

QColor TechnicalPainter::gridDotColor() const
{
    // The cached background in paint is built with this same dot colour, so both grid paths look
    // alike.
    return withOpacity(m_colors.line, 0.24);
}

void TechnicalPainter::paintGrid(QPainter &painter, QSizeF size) const
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(gridDotColor());
    // Dots every 20 px from the canvas origin, 0.65 px in radius; the grid does not move with the
    // room.
    for (double y = 0; y < size.height(); y += 20) {
        for (double x = 0; x < size.width(); x += 20)
            painter.drawEllipse(QPointF(x, y), 0.65, 0.65);
    }
}

void TechnicalPainter::paintRoom(QPainter &painter, const ViewGeometry &view) const
{
    const QPen edge = strokePen(withOpacity(m_colors.line, 0.72), 1.2);
    const DrawingTextStyle letterStyle = DrawingTextStyle::label(10);
    const DrawingTextStyle originStyle = DrawingTextStyle::label(11);

    // Top and side views draw the room as the view rectangle with its dimension lines; only the
    // top view adds the axis arrows and the origin letter.
    if (!view.isPerspective()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(edge);
        painter.drawRect(view.rect);

        const DrawingTextStyle dimensionStyle = DrawingTextStyle::label(9);
        for (const DimensionLine &dim :
             roomDimensions(m_room, view.mode, view.observedWall, view.rect, m_state.unit)) {
            painter.setPen(strokePen(m_colors.dimensionLine, 0.8));
            const QLineF lines[] = {dim.line, dim.startTick, dim.endTick};
            painter.drawLines(lines, 3);
            dimensionStyle.draw(painter, dim.text, dim.textTopLeft, m_colors.dimensionText);
        }
        if (view.mode == TechnicalViewMode::top) {
            const RoomAxes axes = topViewAxes(m_room, view.rect);
            for (const AxisArrow &arrow : axes.arrows)
                drawAxis(painter, arrow, letterStyle, m_colors);
            originStyle.draw(painter, QStringLiteral("O"), axes.originLabelTopLeft, m_colors.text);
        }
        return;
    }

    // The eight projected box corners. Going by the faces below, 0 to 3 ring the floor and corner
    // i + 4 stands above corner i.
    const std::array<QPointF, 8> p = roomBoxCorners(view.frame);
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Every face border is stroked by a box edge below, so the faces need no antialiasing, which
    // costs ten times more on polygons this large.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const auto face = [&](std::array<QPointF, 4> corners, double opacity) {
        painter.setBrush(withOpacity(m_colors.panel, opacity));
        painter.drawConvexPolygon(corners.data(), 4);
    };
    // Only three faces are filled, floor, yMax wall, then xMax wall, each at a lower opacity than
    // the one before; the other two walls are left unfilled.
    face({p[0], p[1], p[2], p[3]}, 0.82); // floor
    face({p[3], p[2], p[6], p[7]}, 0.62); // yMax wall
    face({p[1], p[2], p[6], p[5]}, 0.48); // xMax wall
    // The caller's antialiasing setting returns before the edges, so the strokes keep it.
    painter.setRenderHint(QPainter::Antialiasing, antialiased);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(edge);
    // The twelve box edges (floor ring, top ring, then the four verticals) are drawn in one
    // translucent batch.
    static constexpr int pairs[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                         {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    QList<QLineF> edges;
    for (const auto &pair : pairs)
        edges.append(QLineF(p[pair[0]], p[pair[1]]));
    drawTranslucentLines(painter, edges);

    const RoomAxes axes = perspectiveAxes(m_room, view.frame);
    for (const AxisArrow &arrow : axes.arrows)
        drawAxis(painter, arrow, letterStyle, m_colors);
    originStyle.draw(painter, QStringLiteral("O"), axes.originLabelTopLeft, m_colors.text);
}

TechnicalPainter::RouteLine TechnicalPainter::routeLine(const ViewGeometry &view) const
{
    RouteLine line;
    line.saddles = orderedPipeSupports(m_supports);
    // With fewer than two pipe saddles only the saddle list is filled; paintPipeRoute and
    // pipeCaption treat that as no route.
    if (line.saddles.size() < 2)
        return line;
    const QList<PipeRoutePoint> route = buildPipeRoute(m_supports, m_state.pipeRouteMode);
    line.points.reserve(route.size());
    for (const PipeRoutePoint &point : route)
        line.points.append(view.point(point.x, point.y, point.z));
    line.diameter = meanPipeDiameter(line.saddles);
    // The stroke width follows the zoom of the active projection, the perspective zoom or the
    // orthographic one.
    const double zoom = view.isPerspective() ? m_state.zoom : m_state.orthographicZoom;
    line.width = pipeRouteWidth(line.diameter, m_room, view.canvasSize, zoom);
    return line;
}

std::optional<QRectF> TechnicalPainter::pipeCaption(const ViewGeometry &view, const RouteLine &line,
                                                    QString *caption) const
{
    // No caption is drawn without showDetails, or when the route has fewer than two points.
    if (!m_state.showDetails || line.points.size() < 2)
        return std::nullopt;
    // paintPipeRoute draws the text with this same label size, so the measured rectangle fits it.
    static const DrawingTextStyle captionStyle = DrawingTextStyle::label(10);
    *caption = pipeRouteCaption(m_strings, line.diameter, m_state.unit, m_state.pipeRouteMode);
    const QSizeF size = captionStyle.size(*caption);
    // Below the view's title, which the caption would otherwise cover where the route runs near
    // the top of the canvas.
    QRectF bounds = QRectF(QPointF(0, 0), view.canvasSize).adjusted(4, 4, -4, -4);
    // The caption must lie inside the canvas inset by 4 px and start at least 2 px under the title
    // rectangle.
    bounds.setTop(std::max(bounds.top(), viewTitleRect().bottom() + 2));
    const std::optional<QPointF> at = pipeCaptionTopLeft(line.points, line.width, size, bounds);
    // pipeCaptionTopLeft may find no spot within these bounds, and the caption is then dropped.
    if (!at)
        return std::nullopt;
    return QRectF(*at, size);
}

std::optional<QRectF> TechnicalPainter::paintPipeRoute(QPainter &painter,
                                                       const ViewGeometry &view) const
{
    const RouteLine line = routeLine(view);
    if (line.saddles.size() < 2)
        return std::nullopt;
    const QColor color = pipeAccentColor(m_colors.background);
    // Casing and accent colours, the dragged id and the route mode all go to strokePipeRoute,
    // which also reuses m_routeCache.
    strokePipeRoute(painter, m_routeCache, view, line.saddles, line.points, m_state.draggedId,
                    m_state.pipeRouteMode, line.width, kPipeCasing, color);

    QString caption;
    const std::optional<QRectF> at = pipeCaption(view, line, &caption);
    if (!at)
        return std::nullopt;
    // On a plate of the page's colour in the drawing's text colour: readable over grid, walls or
    // another support, where the route's own colour is not.
    QColor plate = m_colors.background;
    plate.setAlphaF(0.88);
    painter.setPen(Qt::NoPen);
    painter.setBrush(plate);
    painter.drawRoundedRect(at->adjusted(-3, -1, 3, 1), 3, 3);
    DrawingTextStyle::label(10).draw(painter, caption, at->topLeft(), m_colors.text);
    // The plate rectangle is returned, 3 px wider and 1 px taller than the text on each side;
    // cameraMarks adds the same padding so both keep the same area clear.
    return at->adjusted(-3, -1, 3, 1);
}

SelectionGuides TechnicalPainter::guidesFor(const ViewGeometry &view, int selected) const
{
    const SupportPlacement &support = m_supports[selected];
    const QPointF p = view.supportPoint(support);
    // While a support is dragged its guides measure the nearest walls; the measure tool shows
    // every wall; otherwise they read the coordinates the user types.
    const bool dragged = !m_state.draggedId.isEmpty() && support.id == m_state.draggedId;
    // Shared by paintGuides and cameraMarks, so both see the same readings.
    return dragged || m_state.measuring
               ? wallDistanceGuides(m_room, support, view, p, m_state.unit, dragged)
               : selectionGuides(m_room, support, view.mode, view.observedWall, view.rect, p,
                                 m_state.unit);
}

QList<QRectF> TechnicalPainter::paintGuides(QPainter &painter, const ViewGeometry &view,
                                            int selected) const
{
    const SelectionGuides guides = guidesFor(view, selected);
    painter.setPen(strokePen(m_colors.guideLine, 0.9));
    for (const QLineF &line : guides.lines)
        painter.drawLines(dashSegments(line.p1(), line.p2()));
    const DrawingTextStyle readingStyle = DrawingTextStyle::label(9);
    QList<QRectF> readings;
    for (const GuideReading &reading : guides.readings) {
        readingStyle.draw(painter, reading.text, reading.topLeft, m_colors.guideText);
        // The reading rectangles go back to paint, so camera marks keep off them.
        readings.append(QRectF(reading.topLeft, readingStyle.size(reading.text)));
    }
    return readings;
}

void TechnicalPainter::paintMeasure(QPainter &painter, const ViewGeometry &view) const
{
    const MeasureMark mark = measureMark(view, m_state.measurePoints, m_state.unit);
    const QColor color = m_colors.guideText;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(strokePen(color, 1.4, Qt::RoundCap));
    // measureMark may give no line, only ticks and points; an empty text skips the badge below.
    if (mark.line)
        painter.drawLine(*mark.line);
    painter.drawLines(mark.ticks);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (const QPointF &point : mark.points)
        painter.drawEllipse(point, 3, 3);
    if (mark.text.isEmpty())
        return;
    // The distance on a dark badge, readable over plates and the route alike.
    const DrawingTextStyle style(11, 700, 0.3);
    const QSizeF size = style.size(mark.text);
    // The badge pads the text by 6 px left and right and 3 px top and bottom around textCentre: a
    // 40 × 14 px text gives a 52 × 20 px badge.
    const QRectF badge(mark.textCentre - QPointF(size.width() / 2 + 6, size.height() / 2 + 3),
                       size + QSizeF(12, 6));
    painter.setPen(strokePen(color, 1));
    painter.setBrush(kNumberDark);
    painter.drawRoundedRect(badge, 4, 4);
    style.draw(painter, mark.text, badge.topLeft() + QPointF(6, 3), kNumberLight);
}

void TechnicalPainter::paintSupport(QPainter &painter, const ViewGeometry &view,
                                    const SupportShape &shape) const
{
    const SupportPlacement &s = m_supports[shape.index];
    // The saddle is drawn first, and the code goes on to the plate drawing every support shares,
    // so the plate covers the saddle where they overlap.
    if (s.isPipeSaddle()) {
        // The axis point is the support's x and y at the pipe axis height, projected through the
        // view.
        const QPointF axis = view.point(s.xMm, s.yMm, s.pipeAxisHeightMm());
        const PipeSaddleShape saddle = pipeSaddleShape(shape.point, axis);
        // An unselected saddle takes its surface colour mixed 38 % toward white, and a selected
        // one gets a fixed light stroke and thicker lines.
        const QColor stroke
            = shape.selected ? kSelectedSaddle : mixColors(shape.color, Qt::white, 0.38);
        QPainterPath post(saddle.base);
        post.lineTo(saddle.axis);
        strokeInPieces(painter, post, stroke, shape.selected ? 4.2 : 3.2);
        if (saddle.hasBraces) {
            for (const QLineF &brace : {saddle.braceA, saddle.braceB}) {
                QPainterPath path(brace.p1());
                path.lineTo(brace.p2());
                strokeInPieces(painter, path, stroke, 2.2);
            }
        }
        QPainterPath cradle(saddle.cradleStart);
        cradle.cubicTo(saddle.cradleControl1, saddle.cradleControl2, saddle.cradleEnd);
        strokeInPieces(painter, cradle, stroke, shape.selected ? 4.8 : 3.8);
        painter.setPen(Qt::NoPen);
        painter.setBrush(pipeAccentColor(m_colors.background));
        const double radius = shape.selected ? 3.4 : 2.5;
        painter.drawEllipse(saddle.axis, radius, radius);
    }

    // Only the current support shows its thickness and holes: a select-all stays one outline
    // per plate.
    const bool detailed = shape.selected && view.isPerspective() && s.id == m_state.selectedId;
    // The basis is computed only for the detailed plate; the other plates leave it default and
    // never read it.
    SurfaceBasis basis;
    if (detailed)
        basis = perspectiveBasis(m_room, view.frame, s.surface);
    // Thickness appears from zoom 1.05 and holes from 1.18, so a zoomed-out view keeps plates
    // flat.
    if (detailed && m_state.zoom >= 1.05) {
        const PlateThickness thickness = plateThickness(basis, s.plateThicknessMm);
        painter.setPen(Qt::NoPen);
        painter.setBrush(mixColors(shape.color, kThicknessShade, 0.58));
        // Layers run from the far face back toward the plate, each a copy of the outline shifted
        // by i / layers of the offset. With 3 layers the shifts are 1, 2/3 and 1/3 of the offset,
        // so nearer copies cover farther ones and the stack reads as a solid side. The plate
        // itself is filled over them afterwards.
        for (int i = thickness.layers; i >= 1; --i)
            drawQuad(painter,
                     shifted(shape.outline, thickness.offset * (double(i) / thickness.layers)));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(strokePen(withOpacity(m_colors.text, 0.48), 0.8));
        // The far face is outlined in the text colour at 48 % opacity.
        drawQuad(painter, shifted(shape.outline, thickness.offset));
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(shape.color);
    drawQuad(painter, shape.outline);

    // Holes also need showDetails, on top of the higher zoom.
    if (detailed && m_state.showDetails && m_state.zoom >= 1.18) {
        const QPen holePen = strokePen(withOpacity(m_colors.text, 0.82), 0.85);
        for (const HoleOutline &hole : plateHoleOutlines(basis, shape.point, s)) {
            painter.setPen(holePen);
            painter.setBrush(kHoleFill);
            painter.drawPolygon(hole.data(), int(hole.size()));
        }
    }
    // The selection outline is stroked last, over the fill and any holes, 2 px wide in the text
    // colour.
    if (shape.selected) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(strokePen(m_colors.text, 2));
        drawQuad(painter, shape.outline);
    }
}

QList<PlacedNumber> TechnicalPainter::paintNumbers(QPainter &painter, QSizeF size,
                                                   const Labels &labels) const
{
    // Each placed number refers back to its label through labelIndex, which is how colour and text
    // are found below.
    QList<PlacedNumber> placed = placePlateNumbers(labels.labels, labels.textSizes, size);
    const bool sprites = raster_cache::usable(painter);
    const qreal ratio = painter.device()->devicePixelRatioF();

    // Leader lines first, one batch per colour; a badge then covers any leader crossing it.
    QHash<QRgb, qsizetype> setOfColor;
    std::vector<HairlineSet> leaders;
    for (const PlacedNumber &number : placed) {
        if (number.inside)
            continue;
        const QColor &color = labels.labels[number.labelIndex].color;
        // setOfColor maps each colour to its slot in leaders, so every distinct colour gets one
        // HairlineSet; numbers inside their plates have no leader.
        auto it = setOfColor.constFind(color.rgba());
        if (it == setOfColor.constEnd()) {
            it = setOfColor.insert(color.rgba(), qsizetype(leaders.size()));
            leaders.push_back({color, {}});
        }
        leaders[size_t(*it)].lines.append(number.leader);
    }
    drawHairlines(painter, leaders, 0.8);

    QList<QPointF> textPositions;
    textPositions.reserve(placed.size());
    for (const PlacedNumber &number : placed) {
        const QColor &color = labels.labels[number.labelIndex].color;
        // A number on its plate needs no badge: the plate is large enough to carry it.
        QPointF shift;
        if (!number.inside && sprites) {
            // Badges repeat in a handful of sizes and colours: blit a cached one, aligned to
            // device pixels, and move the number with it.
            shift = pixelSnap(painter, number.badge.topLeft(), ratio);
            const QPointF margin(raster_cache::kBadgeMargin, raster_cache::kBadgeMargin);
            painter.drawImage(number.badge.topLeft() + shift - margin,
                              raster_cache::badge(number.badge.size(), kNumberDark, color, ratio));
        } else if (!number.inside) {
            painter.setPen(strokePen(color, 1));
            painter.setBrush(kNumberDark);
            painter.drawRoundedRect(number.badge, 4, 4);
        }
        // textPositions stays parallel to placed, inside numbers included, and those are never
        // shifted.
        textPositions.append(number.textTopLeft + shift);
    }

    // The texts in two runs of one font and colour each.
    const DrawingTextStyle numberStyle(11, 800, 0);
    painter.setFont(numberStyle.font());
    // Inside numbers are dark text on their plate's own colour, and outside ones are light text on
    // the dark badge; drawing each kind in its own pass changes the pen only twice.
    for (bool inside : {true, false}) {
        painter.setPen(inside ? kNumberDark : kNumberLight);
        for (int i = 0; i < placed.size(); ++i) {
            const PlacedNumber &number = placed[i];
            if (number.inside == inside)
                painter.drawStaticText(textPositions[i],
                                       numberStyle.layout(labels.labels[number.labelIndex].text));
        }
    }
    return placed;
}

QList<PlacedCameraMark> TechnicalPainter::marksFor(const std::vector<SupportShape> &shapes,
                                                   const QList<PlacedNumber> &numbers,
                                                   const QList<QRectF> &others, QSizeF size) const
{
    // No photo counts at all, or no visible support with a positive count, gives no marks.
    if (m_state.photoCounts.isEmpty())
        return {};
    QList<CameraMarkRequest> requests;
    for (const SupportShape &shape : shapes) {
        const SupportPlacement &s = m_supports[shape.index];
        if (const int count = m_state.photoCounts.value(s.id); count > 0)
            requests.append(
                {shape.index, quadBounds(shape.outline), count, m_state.dimmedIds.contains(s.id)});
    }
    if (requests.isEmpty())
        return {};
    // The number badges are added to the caller's rectangles; the input list itself is left
    // unchanged.
    QList<QRectF> keepClear = others;
    keepClear.reserve(numbers.size() + others.size());
    for (const PlacedNumber &number : numbers)
        keepClear.append(number.badge);
    return placeCameraMarks(requests, keepClear, size);
}

QList<PlacedCameraMark> TechnicalPainter::cameraMarks(QSizeF size) const
{
    // Rebuilds, without painting, the same areas paint keeps clear (title, padded caption plate,
    // guide readings), so the marks returned match the ones drawn.
    if (!labelsShown() || m_state.photoCounts.isEmpty())
        return {};
    const ViewGeometry view = viewGeometry(size);
    const std::vector<SupportShape> shapes = supportShapes(view);
    const Labels labels = labelsFor(shapes);
    QList<QRectF> keepClear{viewTitleRect()};
    if (m_state.showPipeRoute) {
        QString text;
        if (const std::optional<QRectF> caption = pipeCaption(view, routeLine(view), &text))
            keepClear.append(caption->adjusted(-3, -1, 3, 1));
    }
    const int selected = selectedForGuidesIndex();
    if (selected >= 0 && !view.isPerspective()) {
        const DrawingTextStyle readingStyle = DrawingTextStyle::label(9);
        for (const GuideReading &reading : guidesFor(view, selected).readings)
            keepClear.append(QRectF(reading.topLeft, readingStyle.size(reading.text)));
    }
    return marksFor(shapes, placePlateNumbers(labels.labels, labels.textSizes, size), keepClear,
                    size);
}

void TechnicalPainter::paintTarget(QPainter &painter, const ViewGeometry &view, int selected) const
{
    const SupportPlacement &s = m_supports[selected];
    const QPointF p = view.supportPoint(s);
    const auto target
        = selectionTarget(perspectiveBasis(m_room, view.frame, s.surface), s.rotationDeg, p);
    // Nothing is drawn when selectionTarget gives no target for this basis.
    if (!target)
        return;
    const QLineF arms[] = {target->armA, target->armB};
    painter.setBrush(Qt::NoBrush);
    // The arms are drawn twice: first a 5 px glow at 20 % opacity, then a 1.35 px line on top of
    // it.
    painter.setPen(strokePen(withOpacity(kTargetGlow, 0.2), 5, Qt::RoundCap));
    painter.drawLines(arms, 2);
    const QPen line = strokePen(withOpacity(kTargetLine, 0.96), 1.35, Qt::SquareCap);
    painter.setPen(line);
    painter.drawLines(arms, 2);

    // The square is filled at 68 % opacity and outlined with the line pen widened to 1.7 px, and a
    // 2.2 px dot marks the centre.
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(kTargetFill, 0.68));
    painter.drawConvexPolygon(target->square.data(), 4);
    QPen squarePen = line;
    squarePen.setWidthF(1.7);
    painter.setPen(squarePen);
    painter.setBrush(Qt::NoBrush);
    painter.drawConvexPolygon(target->square.data(), 4);

    painter.setPen(Qt::NoPen);
    painter.setBrush(kTargetLine);
    painter.drawEllipse(target->centre, 2.2, 2.2);
}

} // namespace tavolune
