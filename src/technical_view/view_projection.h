#pragma once

#include "core/enums.h"
#include "core/parallel_projection.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <numbers>
#include <optional>

namespace tavolune {

struct Room;
struct SupportPlacement;

inline constexpr double kDefaultPitch = std::numbers::pi / 6;
inline constexpr double kDefaultYaw = 3 * std::numbers::pi / 4;

// The room box fitted into the perspective: canvas point of the plan origin and the canvas
// displacement of each full room edge.
struct IsometricFrame
{
    QPointF origin;
    QPointF xAxis;
    QPointF yAxis;
    QPointF zAxis;

    bool operator==(const IsometricFrame &) const = default;
};

// Optional inputs of project(); the defaults are the reset view of the workspace.
struct ProjectionOptions
{
    std::optional<IsometricFrame> frameOverride;
    QPointF orthographicPan;
    double orthographicZoom = 1;
    const SupportPlacement *perspectiveFocus = nullptr;
    double pitch = kDefaultPitch;
    double yaw = kDefaultYaw;
    double zoom = 1;
};

// Margins that keep room for the dimension lines and the view title.
inline constexpr double kOrthoMarginLeft = 54;
inline constexpr double kOrthoMarginRight = 24;
inline constexpr double kOrthoMarginTop = 48;
inline constexpr double kOrthoMarginBottom = 58;
inline constexpr double kIsoMarginSide = 24;
inline constexpr double kIsoMarginTop = 48;
inline constexpr double kIsoMarginBottom = 38;

// Whether the side view of this wall runs its horizontal axis along plan y.
bool sideViewAlongY(MountSurface observedWall);

// Canvas rectangle of the room's extent in the top or side view.
QRectF orthographicRect(const Room &room, TechnicalViewMode mode, MountSurface observedWall,
                        QSizeF canvasSize, QPointF pan, double zoom);

IsometricFrame isometricFrame(const Room &room, QSizeF canvasSize, const SupportPlacement *focus,
                              double pitch, double yaw, double zoom);

// Canvas point of a support's fixing point; its surface plays no part.
QPointF project(const SupportPlacement &support, const Room &room, TechnicalViewMode mode,
                MountSurface observedWall, QSizeF canvasSize,
                const ProjectionOptions &options = {});

// Canvas point of any plan point. Without a frame the perspective fits one from the angles.
QPointF projectPosition(const Room &room, TechnicalViewMode mode, MountSurface observedWall,
                        QSizeF canvasSize, const IsometricFrame *frame, QPointF pan, double x,
                        double y, double z, double orthographicZoom, double pitch, double yaw,
                        const SupportPlacement *focus, double zoom);

// The two steps of a point's projection, for callers that already hold the rectangle or frame.
// Points outside the room land on its boundary.
QPointF orthographicPoint(const Room &room, TechnicalViewMode mode, MountSurface observedWall,
                          const QRectF &rect, double x, double y, double z);
QPointF isometricPoint(const Room &room, const IsometricFrame &frame, double x, double y, double z);

// The perspective frame per millimetre of the room (each room side counted as at least 1 mm).
ParallelProjection isometricProjection(const Room &room, const IsometricFrame &frame);

} // namespace tavolune
