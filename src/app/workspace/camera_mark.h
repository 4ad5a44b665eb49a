#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace tavolune {

// A small camera outline, fitted in box: the sign that a support has photos.
void paintCameraMark(QPainter &painter, const QRectF &box, const QColor &color);

} // namespace tavolune
