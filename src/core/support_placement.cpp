/*
 * Converts a support between its database row and its struct, and makes copies of it at new
 * positions. The column list is "id", "room_id", then each column of kSupportFields in order, and
 * toMap hands over its values in exactly that order. A new support field therefore needs an entry
 * in kSupportFields, a read in fromMap and a value in toMap at the matching position.
 */
#include "core/support_placement.h"

#include "core/errors.h"
#include "core/row_reading.h"

namespace tavolune {

// Built once, on the first call, and held by a shared pointer, so every row toMap makes is given
// this same list.
static std::shared_ptr<const QStringList> supportColumns()
{
    static const auto columns = [] {
        QStringList list{QStringLiteral("id"), QStringLiteral("room_id")};
        for (const SupportField &field : kSupportFields)
            list.append(QString::fromLatin1(field.column.data(), qsizetype(field.column.size())));
        return std::make_shared<const QStringList>(std::move(list));
    }();
    return columns;
}

const QStringList &SupportPlacement::rowColumns()
{
    // The reference stays valid for the whole run because the static shared pointer in
    // supportColumns keeps the list alive.
    return *supportColumns();
}

SupportPlacement SupportPlacement::fromMap(const RowMap &row)
{
    SupportPlacement s;
    s.id = rows::requiredText(row, u"id");
    s.roomId = rows::requiredText(row, u"room_id");
    s.label = rows::requiredText(row, u"label");
    // Unlike the kind, the surface has no fallback: a value that is not text and an unrecognised
    // name both leave parsed empty and throw.
    const QVariant surface = row.value(u"surface");
    const auto parsed
        = rows::isText(surface) ? mountSurfaceFromStoredName(surface.toString()) : std::nullopt;
    if (!parsed)
        throw StateError(QStringLiteral("Unknown support surface"));
    s.surface = *parsed;
    s.xMm = rows::requiredNumber(row, u"x_mm");
    s.yMm = rows::requiredNumber(row, u"y_mm");
    s.zMm = rows::requiredNumber(row, u"z_mm");
    s.plateLengthMm = rows::requiredNumber(row, u"plate_length_mm");
    s.plateWidthMm = rows::requiredNumber(row, u"plate_width_mm");
    // A row without these columns reads with the struct's own defaults (10, 4, 12, 100, 60, 0 …),
    // so it matches a freshly made support.
    s.plateThicknessMm = rows::optionalNumber(row, u"plate_thickness_mm", 10);
    s.holeCount = rows::optionalInteger(row, u"hole_count", 4);
    s.holeDiameterMm = rows::optionalNumber(row, u"hole_diameter_mm", 12);
    s.spacingXmm = rows::optionalNumber(row, u"spacing_x_mm", 100);
    s.spacingYmm = rows::optionalNumber(row, u"spacing_y_mm", 60);
    s.rotationDeg = rows::optionalNumber(row, u"rotation_deg", 0);
    // A missing or non-text kind reads as a plate.
    const QVariant kind = row.value(u"support_kind");
    s.kind = rows::isText(kind) ? supportKindFromStoredName(kind.toString()) : SupportKind::plate;
    s.supportHeightMm = rows::optionalNumber(row, u"support_height_mm", 0);
    s.pipeDiameterMm = rows::optionalNumber(row, u"pipe_diameter_mm", 0);
    s.routeOrder = rows::optionalInteger(row, u"route_order", 0);
    s.model = rows::optionalText(row, u"model", QStringLiteral("Platine standard"));
    s.notes = rows::optionalText(row, u"notes", QString());
    return s;
}

RowMap SupportPlacement::toMap() const
{
    // Values follow rowColumns(): id, room_id, then kSupportFields order; the two int fields are
    // widened to qint64.
    return RowMap(supportColumns(), {id,
                                     roomId,
                                     label,
                                     storedName(surface),
                                     xMm,
                                     yMm,
                                     zMm,
                                     plateLengthMm,
                                     plateWidthMm,
                                     plateThicknessMm,
                                     qint64(holeCount),
                                     holeDiameterMm,
                                     spacingXmm,
                                     spacingYmm,
                                     rotationDeg,
                                     storedName(kind),
                                     supportHeightMm,
                                     pipeDiameterMm,
                                     qint64(routeOrder),
                                     model,
                                     notes});
}

SupportPlacement SupportPlacement::copyWith(std::optional<double> x, std::optional<double> y,
                                            std::optional<double> z,
                                            std::optional<double> rotation) const
{
    // Starts from a full copy, so only the given values change: copyWith(std::nullopt, 500) moves
    // y to 500 and keeps x, z and the rotation.
    SupportPlacement copy = *this;
    copy.xMm = x.value_or(xMm);
    copy.yMm = y.value_or(yMm);
    copy.zMm = z.value_or(zMm);
    copy.rotationDeg = rotation.value_or(rotationDeg);
    return copy;
}

} // namespace tavolune
