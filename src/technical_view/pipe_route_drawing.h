#pragma once

#include "core/enums.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace tavolune {

class Strings;

struct Room;
struct SupportPlacement;

// The polyline through the projected route points, each bend rounded by at most 12 px and at
// most 22 % of its shorter leg.
QPainterPath roundedPipePath(const QList<QPointF> &points);

// Mean outside diameter of the saddles that carry the pipe; 0 without saddles.
double meanPipeDiameter(const QList<SupportPlacement> &saddles);

// Stroke width of the route: grows with the zoom, clamped to 5 to 18 px.
double pipeRouteWidth(double meanDiameterMm, const Room &room, QSizeF canvasSize, double zoom);

QString pipeRouteCaption(const Strings &strings, double meanDiameterMm, MeasureUnit unit,
                         PipeRouteMode mode);

// Where the route's caption of the given size goes: beside the longest straight leg on screen,
// clear of the pipe's stroke (half its width plus a gap) on the side above the leg, and kept
// inside bounds. The caption reads beside the pipe rather than over it. Nothing when the route
// has no leg long enough to carry the caption without hiding a bend.
std::optional<QPointF> pipeCaptionTopLeft(const QList<QPointF> &points, double strokeWidth,
                                          QSizeF captionSize, const QRectF &bounds);

inline constexpr double kPipeCasingExtra = 3.5;

} // namespace tavolune
