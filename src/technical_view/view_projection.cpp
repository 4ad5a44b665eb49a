/*
 * Maps plan points in millimetres to canvas pixels for two kinds of view. The top and side views
 * are orthographic: the room's extent is fitted into a margin-bounded rectangle, and points are
 * placed by their clamped fraction of each room side. The perspective fits the room box, turned by
 * pitch and yaw, into the canvas as an IsometricFrame. isometricProjection divides that frame per
 * millimetre, and isometricPoint maps through it. projectPosition and project choose between the
 * two, reusing a given frame or fitting a new one on each call.
 */
#include "technical_view/view_projection.h"

#include "core/room.h"
#include "core/support_placement.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavolune {

namespace {

double fraction(double value, double extent)
{
    return std::clamp(value / extent, 0.0, 1.0);
}

} // namespace

bool sideViewAlongY(MountSurface observedWall)
{
    return observedWall == MountSurface::xMin || observedWall == MountSurface::xMax;
}

// For example, a 5000×4000 mm room in top view on an 800×600 canvas gives aw = 722, ah = 494 and s
// = 0.1235. That puts the rectangle at (106.25, 48). Zoom scales about the canvas origin before
// the pan is added.
QRectF orthographicRect(const Room &room, TechnicalViewMode mode, MountSurface observedWall,
                        QSizeF canvasSize, QPointF pan, double zoom)
{
    const bool alongY = mode == TechnicalViewMode::side && sideViewAlongY(observedWall);
    const double eh = std::max(alongY ? room.widthMm : room.lengthMm, 1.0);
    const double ev = std::max(mode == TechnicalViewMode::top ? room.widthMm : room.heightMm, 1.0);
    const double aw = std::max(canvasSize.width() - kOrthoMarginLeft - kOrthoMarginRight, 1.0);
    const double ah = std::max(canvasSize.height() - kOrthoMarginTop - kOrthoMarginBottom, 1.0);
    const double s = std::min(aw / eh, ah / ev);
    const double left0 = kOrthoMarginLeft + (aw - eh * s) / 2;
    const double top0 = kOrthoMarginTop + (ah - ev * s) / 2;
    return QRectF(left0 * zoom + pan.x(), top0 * zoom + pan.y(), eh * s * zoom, ev * s * zoom);
}

IsometricFrame isometricFrame(const Room &room, QSizeF canvasSize, const SupportPlacement *focus,
                              double pitch, double yaw, double zoom)
{
    const double l = std::max(room.lengthMm, 1.0);
    const double w = std::max(room.widthMm, 1.0);
    const double h = std::max(room.heightMm, 1.0);
    const double gw = std::max(canvasSize.width() - 2 * kIsoMarginSide, 1.0);
    const double gh = std::max(canvasSize.height() - kIsoMarginTop - kIsoMarginBottom, 1.0);

    // Each axis is the canvas displacement of one whole room edge. Yaw turns the plan, and pitch
    // shortens its depth and the height.
    const QPointF x(std::cos(yaw) * l, -std::sin(pitch) * std::sin(yaw) * l);
    const QPointF y(-std::sin(yaw) * w, -std::sin(pitch) * std::cos(yaw) * w);
    // Heights are shortened so that tall rooms do not dominate the schematic.
    const QPointF z(0, -std::cos(pitch) * h * 0.72);

    // The eight box corners give the bounding box that k fits into the area inside the margins,
    // multiplied by zoom.
    const std::array<QPointF, 8> corners{QPointF(), x, y, z, x + y, x + z, y + z, x + y + z};
    double minX = corners[0].x(), maxX = minX, minY = corners[0].y(), maxY = minY;
    for (const QPointF &c : corners) {
        minX = std::min(minX, c.x());
        maxX = std::max(maxX, c.x());
        minY = std::min(minY, c.y());
        maxY = std::max(maxY, c.y());
    }
    const double spanX = std::max(maxX - minX, 1.0);
    const double spanY = std::max(maxY - minY, 1.0);
    const double k = std::min(gw / spanX, gh / spanY) * zoom;

    IsometricFrame frame{QPointF(), x * k, y * k, z * k};
    const QPointF centre(kIsoMarginSide + gw / 2, kIsoMarginTop + gh / 2);
    if (focus) {
        // The focus keeps its unclamped position so that zooming enlarges around it.
        frame.origin = centre - frame.xAxis * (focus->xMm / l) - frame.yAxis * (focus->yMm / w)
                       - frame.zAxis * (focus->zMm / h);
    } else {
        // Without a focus, the box's bounding-box centre lands on the area's centre.
        frame.origin = centre - QPointF((minX + maxX) / 2, (minY + maxY) / 2) * k;
    }
    return frame;
}

// The vertical fraction is flipped, so plan y = 0 in the top view, or z = 0 in a side view, lands
// on the rectangle's bottom edge.
QPointF orthographicPoint(const Room &room, TechnicalViewMode mode, MountSurface observedWall,
                          const QRectF &rect, double x, double y, double z)
{
    const double fx = fraction(x, room.lengthMm);
    const double fy = fraction(y, room.widthMm);
    double horizontal = fx;
    double vertical = fy;
    if (mode != TechnicalViewMode::top) {
        horizontal = sideViewAlongY(observedWall) ? fy : fx;
        vertical = fraction(z, room.heightMm);
    }
    return QPointF(rect.left() + horizontal * rect.width(),
                   rect.top() + (1 - vertical) * rect.height());
}

// Dividing each full-edge axis by its room side gives canvas pixels per millimetre, with each side
// counted as at least 1 mm.
ParallelProjection isometricProjection(const Room &room, const IsometricFrame &frame)
{
    return {frame.origin, frame.xAxis / std::max(room.lengthMm, 1.0),
            frame.yAxis / std::max(room.widthMm, 1.0), frame.zAxis / std::max(room.heightMm, 1.0)};
}

QPointF isometricPoint(const Room &room, const IsometricFrame &frame, double x, double y, double z)
{
    return isometricProjection(room, frame)
        .map(std::clamp(x, 0.0, room.lengthMm), std::clamp(y, 0.0, room.widthMm),
             std::clamp(z, 0.0, room.heightMm));
}

QPointF projectPosition(const Room &room, TechnicalViewMode mode, MountSurface observedWall,
                        QSizeF canvasSize, const IsometricFrame *frame, QPointF pan, double x,
                        double y, double z, double orthographicZoom, double pitch, double yaw,
                        const SupportPlacement *focus, double zoom)
{
    // A given frame is reused; otherwise a new frame is fitted on every call from the angles, zoom
    // and focus.
    if (mode == TechnicalViewMode::perspective) {
        if (frame)
            return isometricPoint(room, *frame, x, y, z);
        return isometricPoint(room, isometricFrame(room, canvasSize, focus, pitch, yaw, zoom), x, y,
                              z);
    }
    const QRectF rect
        = orthographicRect(room, mode, observedWall, canvasSize, pan, orthographicZoom);
    return orthographicPoint(room, mode, observedWall, rect, x, y, z);
}

QPointF project(const SupportPlacement &support, const Room &room, TechnicalViewMode mode,
                MountSurface observedWall, QSizeF canvasSize, const ProjectionOptions &options)
{
    // The override is passed as a pointer into the optional, so it is valid only during this call.
    return projectPosition(room, mode, observedWall, canvasSize,
                           options.frameOverride ? &*options.frameOverride : nullptr,
                           options.orthographicPan, support.xMm, support.yMm, support.zMm,
                           options.orthographicZoom, options.pitch, options.yaw,
                           options.perspectiveFocus, options.zoom);
}

} // namespace tavolune
