#pragma once

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace tavolune {

// One plate number waiting to be placed, collected while the supports are drawn.
struct PlateLabel
{
    QPointF point;       // the support's projected position
    QRectF bounds;       // bounding rectangle of its drawn plate outline
    QColor color;        // its surface colour
    QString text;        // the number shown
    bool inside = false; // whether the number may sit on the plate itself
};

// Where one number is drawn.
struct PlacedNumber
{
    int labelIndex = -1;
    bool inside = false;
    QRectF badge;
    QPointF textTopLeft;
    QLineF leader; // beside only: from the support to the badge
};

// The number of the support at listPosition (counting from 0) of the room's support list: its
// position counted from 1, the number the report, the coordinates file and the DXF give it, so a
// badge on screen reads as the support's number on paper.
QString plateNumberText(qsizetype listPosition);

// Whether any of the plate lies on the canvas: a number is only drawn for a plate in sight.
bool inView(const PlateLabel &label, QSizeF canvasSize);

// Places the numbers of the plates in view: first on their plates where allowed, large enough to
// keep their outline readable and free, then beside them, each on the first free candidate (the
// four sides of the plate when they cover no other plate, then rows on either side). textSizes
// holds the laid-out size of each label's text. Numbers with no free place, and those of plates
// out of view, are left out of the result.
QList<PlacedNumber> placePlateNumbers(const QList<PlateLabel> &labels,
                                      const QList<QSizeF> &textSizes, QSizeF canvasSize);

} // namespace tavolune
