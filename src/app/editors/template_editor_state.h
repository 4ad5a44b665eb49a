#pragma once

#include "core/enums.h"
#include "core/support_template.h"
#include "core/support_validation.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace tavolune {

// What the template editor holds while the user types: ten texts, the kind and the orientation of
// a two-hole pattern. The page only shows it; the preview and the submission are worked out here.
class TemplateEditorState
{
public:
    enum Field {
        name,
        length,
        width,
        thickness,
        holeCount,
        holeDiameter,
        spacingX,
        spacingY,
        supportHeight,
        pipeDiameter,
        fieldCount
    };

    TemplateEditorState(MeasureUnit unit, std::optional<SupportTemplate> edited);

    MeasureUnit unit() const { return m_unit; }
    bool editing() const { return m_edited.has_value(); }
    const QString &text(Field field) const { return m_fields[field]; }
    void setText(Field field, const QString &text) { m_fields[field] = text; }
    SupportKind kind() const { return m_kind; }
    void setKind(SupportKind kind) { m_kind = kind; }
    bool twoHolesVertical() const { return m_twoHolesVertical; }
    void setTwoHolesVertical(bool vertical) { m_twoHolesVertical = vertical; }
    const QString &errorText() const { return m_errorText; }
    // The fields the last submission was refused for, in the panel's order.
    const QList<Field> &faults() const { return m_faults; }

    // Takes what is held now as the editor's starting point; changed() tells whether the user
    // moved away from it (a text typed and then typed back counts as unchanged).
    void markUnchanged();
    bool changed() const;

    // Whether field 4 reads as the integer 2: the pattern then has one spacing and a direction.
    bool twoHoles() const;
    // The single spacing field shown for two holes.
    Field shownTwoHoleSpacing() const { return m_twoHolesVertical ? spacingY : spacingX; }

    // The value a numeric field holds, whose range the submission checks; none for the name.
    static std::optional<SupportValue> checkedValue(Field field);

    // What the preview draws: typing mistakes fall back to the defaults instead of stopping it.
    SupportTemplate previewTemplate() const;
    // The finished template, or nothing with errorText set to validationText.
    std::optional<SupportTemplate> submit(const QString &validationText);

private:
    std::optional<double> millimetres(Field field) const;
    std::optional<double> plainNumber(Field field) const;

    MeasureUnit m_unit;
    std::optional<SupportTemplate> m_edited;
    std::array<QString, fieldCount> m_fields;
    std::array<std::optional<double>, fieldCount> m_shownMm; // the value behind a shown length
    SupportKind m_kind = SupportKind::plate;
    bool m_twoHolesVertical = false;
    QString m_errorText;
    QList<Field> m_faults;
    std::array<QString, fieldCount> m_startFields;
    SupportKind m_startKind = SupportKind::plate;
    bool m_startTwoHolesVertical = false;
};

} // namespace tavolune
