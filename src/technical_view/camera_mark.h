#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace tavolune {

// A small camera outline, fitted in box: the sign that a support has photos.
void paintCameraMark(QPainter &painter, const QRectF &box, const QColor &color);

// The count written beside the camera: nothing for one photo, the number from two on.
QString cameraMarkCountText(int photoCount);

// A support of the drawing that has photos, waiting for its mark.
struct CameraMarkRequest
{
    int supportIndex = -1; // in the painter's support list
    QRectF plateBounds;    // its plate as drawn
    int photoCount = 0;
    bool faded = false; // left out by a search: drawn faded as its plate is
};

// Where one mark is drawn: a plate of the drawing's background with the camera and the count.
struct PlacedCameraMark
{
    int supportIndex = -1;
    int photoCount = 0;
    QRectF plate;
    QRectF camera;
    QPointF countTopLeft;
    bool free = true; // false: every place covered something, the first one was taken anyway
    bool faded = false;
};

inline constexpr double kCameraMarkSide = 13;
inline constexpr double kCameraMarkPad = 2;

// Puts each mark at a corner just off its plate, the first corner that covers none of the rects
// to keep clear (number badges, the pipe caption, readings) and no mark placed before it; then
// at the sides, then the same places a mark's height further out. A mark with no free place goes
// on its first one: a support's photos are worth showing even over a crowded spot. Plates out of
// the canvas get no mark.
QList<PlacedCameraMark> placeCameraMarks(const QList<CameraMarkRequest> &requests,
                                         const QList<QRectF> &keepClear, QSizeF canvasSize);

// Draws the placed marks: each plate in plateColor with a hairline edge, camera and count in
// markColor. On screen the camera comes from a cached picture.
void paintCameraMarks(QPainter &painter, const QList<PlacedCameraMark> &marks,
                      const QColor &plateColor, const QColor &markColor);

} // namespace tavolune
