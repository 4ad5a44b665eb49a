#pragma once

#include "app/editors/readable_length.h"
#include "core/enums.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavolune {

// What the new-project dialog answers: the project's descriptive fields and its first room, with
// the dimensions already in millimetres. Nothing is stored until the shell builds the records.
struct ProjectDraft
{
    QString name;
    QString reference;
    QString site;
    QString author;
    QString revision;
    QString roomName;
    double lengthMm = 0;
    double widthMm = 0;
    double heightMm = 0;
    OriginCorner originCorner = OriginCorner::bottomLeft;
    bool swapXY = false;

    bool operator==(const ProjectDraft &) const = default;
};

// The texts of the dialog's fields as typed, before checking.
struct ProjectDraftFields
{
    QString name;
    QString reference;
    QString site;
    QString author;
    QString revision;
    QString roomName;
    QString length;
    QString width;
    QString height;
    OriginCorner originCorner = OriginCorner::bottomLeft;
    bool swapXY = false;
};

// A dimension the dialog filled in for the user: the text it shows and the exact length behind it.
struct ShownDimension
{
    QString text;
    double mm = 0;
};
// The text the draft reads for a dimension field: while the field still shows the dialog's value,
// that value at full precision (the shown text is rounded for reading only); once the user has
// typed, what was typed.
QString dimensionForDraft(MeasureUnit unit, const ShownDimension &shown, const QString &current);

// The draft the fields describe in the display unit, or nothing when the project name or the
// room name is blank or a dimension does not read as a length from 500 mm to 100 m.
std::optional<ProjectDraft> draftFromFields(const ProjectDraftFields &fields, MeasureUnit unit);

// The fields a refused draft is refused for, in the dialog's order; empty when it is accepted.
enum class DraftField { name, roomName, length, width, height };
QList<DraftField> draftFaults(const ProjectDraftFields &fields, MeasureUnit unit);

} // namespace tavolune
