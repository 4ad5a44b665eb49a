#pragma once

#include "core/enums.h"
#include "platform/row_map.h"

#include <QPointF>
#include <QString>

namespace tavolune {

// One room of a project. Plan coordinates: x along the length, y along the width, z up from the
// floor. The origin corner and the axis swap only change the survey values the user reads.
struct Room
{
    QString id;
    QString projectId;
    QString name;
    double lengthMm = 1;
    double widthMm = 1;
    double heightMm = 1;
    OriginCorner originCorner = OriginCorner::bottomLeft;
    bool swapXY = false;

    // Throws InvalidArgumentError("Invalid dimension") unless the three dimensions, checked in
    // the order length, width, height, are finite and above zero.
    Room(QString id, QString projectId, QString name, double lengthMm, double widthMm,
         double heightMm, OriginCorner originCorner = OriginCorner::bottomLeft,
         bool swapXY = false);

    static Room fromMap(const RowMap &row);
    // The 8-key row form: id, project_id, name, length_mm, width_mm, height_mm, origin_corner,
    // swap_xy.
    RowMap toMap() const;

    QPointF toSurvey(double x, double y) const;
    QPointF fromSurvey(double u, double v) const;
};

} // namespace tavolune
