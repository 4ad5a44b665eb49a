#pragma once

#include "core/enums.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>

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

inline constexpr QPointF kPipeCaptionOffset{7, -15};
inline constexpr double kPipeCasingExtra = 3.5;

} // namespace tavolune
