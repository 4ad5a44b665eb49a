/*
 * Converts a library template between its database row and its struct. Every plate and drilling
 * value is required here; only the kind, the saddle height and the pipe diameter fall back, to a
 * plate, 0 and 0.
 */
#include "core/support_template.h"

#include "core/row_reading.h"

namespace tavolune {

SupportTemplate SupportTemplate::fromMap(const RowMap &row)
{
    SupportTemplate t;
    t.id = rows::requiredText(row, u"id");
    t.name = rows::requiredText(row, u"name");
    t.lengthMm = rows::requiredNumber(row, u"length_mm");
    t.widthMm = rows::requiredNumber(row, u"width_mm");
    t.thicknessMm = rows::requiredNumber(row, u"thickness_mm");
    t.holeCount = rows::requiredInteger(row, u"hole_count");
    t.holeDiameterMm = rows::requiredNumber(row, u"hole_diameter_mm");
    t.spacingXmm = rows::requiredNumber(row, u"spacing_x_mm");
    t.spacingYmm = rows::requiredNumber(row, u"spacing_y_mm");
    // A missing or non-text kind reads as a plate.
    const QVariant kind = row.value(u"support_kind");
    t.kind = rows::isText(kind) ? supportKindFromStoredName(kind.toString()) : SupportKind::plate;
    t.supportHeightMm = rows::optionalNumber(row, u"support_height_mm", 0);
    t.pipeDiameterMm = rows::optionalNumber(row, u"pipe_diameter_mm", 0);
    return t;
}

RowMap SupportTemplate::toMap() const
{
    // Built once; the order of these names must match the values passed below, one for one.
    static const auto columns = std::make_shared<const QStringList>(QStringList{
        QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("length_mm"),
        QStringLiteral("width_mm"), QStringLiteral("thickness_mm"), QStringLiteral("hole_count"),
        QStringLiteral("hole_diameter_mm"), QStringLiteral("spacing_x_mm"),
        QStringLiteral("spacing_y_mm"), QStringLiteral("support_kind"),
        QStringLiteral("support_height_mm"), QStringLiteral("pipe_diameter_mm")});
    // The hole count is widened to qint64, the same as in the support row.
    return RowMap(columns,
                  {id, name, lengthMm, widthMm, thicknessMm, qint64(holeCount), holeDiameterMm,
                   spacingXmm, spacingYmm, storedName(kind), supportHeightMm, pipeDiameterMm});
}

} // namespace tavolune
