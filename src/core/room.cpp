/*
 * Builds, checks and serialises rooms, and converts plan points to and from the survey values
 * shown to the user. Because the constructor rejects bad dimensions, fromMap throws for a bad
 * stored row too. toSurvey mirrors the axes the origin corner flips and then swaps. fromSurvey
 * swaps back first and then mirrors, so each undoes the other.
 */
#include "core/room.h"

#include "core/errors.h"
#include "core/row_reading.h"

#include <cmath>

namespace tavolune {

static void checkDimension(double value)
{
    // NaN fails isfinite, so zero, negatives, NaN and infinities all throw.
    if (!std::isfinite(value) || value <= 0)
        throw InvalidArgumentError(QStringLiteral("Invalid dimension"));
}

Room::Room(QString id, QString projectId, QString name, double lengthMm, double widthMm,
           double heightMm, OriginCorner originCorner, bool swapXY)
    : id(std::move(id))
    , projectId(std::move(projectId))
    , name(std::move(name))
    , lengthMm(lengthMm)
    , widthMm(widthMm)
    , heightMm(heightMm)
    , originCorner(originCorner)
    , swapXY(swapXY)
{
    checkDimension(lengthMm);
    checkDimension(widthMm);
    checkDimension(heightMm);
}

Room Room::fromMap(const RowMap &row)
{
    const QVariant corner = row.value(u"origin_corner");
    const auto origin
        = rows::isText(corner) ? originCornerFromName(corner.toString()) : std::nullopt;
    return Room(rows::requiredText(row, u"id"), rows::requiredText(row, u"project_id"),
                rows::requiredText(row, u"name"), rows::requiredNumber(row, u"length_mm"),
                rows::requiredNumber(row, u"width_mm"), rows::requiredNumber(row, u"height_mm"),
                origin.value_or(OriginCorner::bottomLeft), rows::flag(row, u"swap_xy"));
}

RowMap Room::toMap() const
{
    static const auto columns = std::make_shared<const QStringList>(QStringList{
        QStringLiteral("id"), QStringLiteral("project_id"), QStringLiteral("name"),
        QStringLiteral("length_mm"), QStringLiteral("width_mm"), QStringLiteral("height_mm"),
        QStringLiteral("origin_corner"), QStringLiteral("swap_xy")});
    // swapXY is stored as integer 0 or 1, the only form rows::flag reads back as true.
    return RowMap(columns, {id, projectId, name, lengthMm, widthMm, heightMm,
                            storedName(originCorner), qint64(swapXY ? 1 : 0)});
}

static bool mirrorsX(OriginCorner corner)
{
    return corner == OriginCorner::bottomRight || corner == OriginCorner::topRight;
}

static bool mirrorsY(OriginCorner corner)
{
    return corner == OriginCorner::topLeft || corner == OriginCorner::topRight;
}

QPointF Room::toSurvey(double x, double y) const
{
    // Example: length 5000, origin bottomRight, x = 1000 gives 4000. With swapXY the result is (y,
    // 4000).
    if (mirrorsX(originCorner))
        x = lengthMm - x;
    if (mirrorsY(originCorner))
        y = widthMm - y;
    return swapXY ? QPointF(y, x) : QPointF(x, y);
}

QPointF Room::fromSurvey(double u, double v) const
{
    // The swap is undone first because lengthMm and widthMm mirror the plan axes, not the survey
    // ones.
    double x = swapXY ? v : u;
    double y = swapXY ? u : v;
    if (mirrorsX(originCorner))
        x = lengthMm - x;
    if (mirrorsY(originCorner))
        y = widthMm - y;
    return QPointF(x, y);
}

} // namespace tavolune
