/*
 * Turns the new-project dialog's typed texts into a ProjectDraft with millimetre dimensions.
 * roomSide both parses a side in the display unit and checks its range. draftFaults and
 * draftFromFields apply the same five checks: non-blank project name, non-blank room name, and
 * three readable sides. So draftFaults is empty exactly when draftFromFields returns a draft.
 * dimensionForDraft swaps a still-untouched field's rounded text for its exact length before
 * parsing.
 */
#include "app/project/project_draft.h"

#include "core/measure_unit.h"
#include "core/support_validation.h"

#include <cmath>

namespace tavolune {

namespace {

std::optional<double> roomSide(const QString &text, MeasureUnit unit)
{
    // Text that does not parse and a length outside the accepted range both give nothing.
    const std::optional<double> mm = parseToMillimeters(unit, text);
    if (!mm || !typedRoomSideAccepted(*mm))
        return std::nullopt;
    return mm;
}

} // namespace

QString dimensionForDraft(MeasureUnit unit, const ShownDimension &shown, const QString &current)
{
    // The typed text is trimmed before comparing. If it still equals the dialog's shown text, the
    // exact millimetres are re-formatted at editing precision. Any other text, including blank,
    // passes through untouched.
    return current.trimmed() == shown.text ? formatForEditing(unit, shown.mm) : current;
}

QList<DraftField> draftFaults(const ProjectDraftFields &fields, MeasureUnit unit)
{
    QList<DraftField> faults;
    // Faults are appended in the enum's order: name, room name, length, width, height.
    if (fields.name.trimmed().isEmpty())
        faults.append(DraftField::name);
    if (fields.roomName.trimmed().isEmpty())
        faults.append(DraftField::roomName);
    if (!roomSide(fields.length, unit))
        faults.append(DraftField::length);
    if (!roomSide(fields.width, unit))
        faults.append(DraftField::width);
    if (!roomSide(fields.height, unit))
        faults.append(DraftField::height);
    return faults;
}

std::optional<ProjectDraft> draftFromFields(const ProjectDraftFields &fields, MeasureUnit unit)
{
    const QString name = fields.name.trimmed();
    const QString roomName = fields.roomName.trimmed();
    const std::optional<double> length = roomSide(fields.length, unit);
    const std::optional<double> width = roomSide(fields.width, unit);
    const std::optional<double> height = roomSide(fields.height, unit);
    if (name.isEmpty() || roomName.isEmpty() || !length || !width || !height)
        return std::nullopt;
    ProjectDraft draft;
    draft.name = name;
    // The optional fields are kept trimmed and may be empty.
    draft.reference = fields.reference.trimmed();
    draft.site = fields.site.trimmed();
    draft.author = fields.author.trimmed();
    draft.revision = fields.revision.trimmed();
    // A blank revision becomes "A", the same value the dialog starts with.
    if (draft.revision.isEmpty())
        draft.revision = QStringLiteral("A");
    draft.roomName = roomName;
    draft.lengthMm = *length;
    draft.widthMm = *width;
    draft.heightMm = *height;
    draft.originCorner = fields.originCorner;
    draft.swapXY = fields.swapXY;
    return draft;
}

} // namespace tavolune
