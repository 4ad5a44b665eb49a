#pragma once

#include "core/enums.h"
#include "core/room.h"
#include "core/support_placement.h"
#include "core/support_template.h"
#include "l10n/strings.h"

#include <QList>
#include <QStringList>

#include <array>
#include <optional>

namespace tavolune {

// What the workspace hands the support editor when it opens it.
struct SupportEditorInputs
{
    Room room;
    MeasureUnit unit = MeasureUnit::mm;
    double snapMm = 1;                // positions are rounded to it; 0 or less keeps them as typed
    QString defaultLabel;             // proposed for a new support, e.g. "S-04"
    int defaultRouteOrder = 1;        // proposed for a new pipe saddle
    QList<SupportTemplate> templates; // the library, for a new support; empty when editing
    QStringList otherLabels;          // every other support's label in the room
    std::optional<SupportPlacement> support; // the support being edited; none for a new one
};

// The support editor without its widgets: the typed texts, the choices made, and the checks that
// turn them into a support. The dialog shows it and forwards every edit to it.
class SupportEditorForm
{
public:
    enum Field {
        Label,
        SurveyX,
        SurveyY,
        Z,
        PlateLength,
        PlateWidth,
        PlateThickness,
        HoleCount,
        HoleDiameter,
        SpacingX,
        SpacingY,
        Notes,
        SaddleHeight,
        PipeDiameter,
        RouteOrder,
        FieldCount
    };

    // The messages a save can end with.
    enum class Message { selectTemplate, labelTaken, invalidValues, outsideRoom };

    SupportEditorForm(SupportEditorInputs inputs, Strings strings);

    const SupportEditorInputs &inputs() const { return m_inputs; }
    bool editing() const { return m_inputs.support.has_value(); }

    const QString &text(int field) const { return m_fields.at(field); }
    void setText(int field, const QString &text);

    MountSurface surface() const { return m_surface; }
    void setSurface(MountSurface surface) { m_surface = surface; }
    // The surfaces the drop-down offers: the floor alone for a pipe saddle, else all six.
    QList<MountSurface> availableSurfaces() const;
    QString surfaceName(MountSurface surface) const;

    double rotationDeg() const { return m_rotationDeg; }
    void setRotationDeg(double degrees) { m_rotationDeg = degrees; }

    SupportKind kind() const { return m_kind; }
    const QString &model() const { return m_model; }

    // With exactly two holes: whether they lie along y (true) or along x (false).
    bool twoHolesVertical() const { return m_twoHolesVertical; }
    void setTwoHolesVertical(bool vertical) { m_twoHolesVertical = vertical; }
    // The hole-count text reads as the whole number 2 ("2", not "2,0" nor "2.5").
    bool twoHoles() const;

    bool fromLibrary() const { return m_fromLibrary; }
    void chooseLibrary();
    void chooseCustom();
    // Index into inputs().templates, or -1.
    int selectedTemplate() const { return m_selectedTemplate; }
    void applyTemplate(int index);
    bool canSave() const { return !(m_fromLibrary && m_selectedTemplate < 0); }

    const std::optional<QString> &errorText() const { return m_errorText; }
    // The fields the last save was refused for, in the form's order (none for a missing model),
    // and what each one may hold, in the display unit. errorText lists those reasons.
    const QList<int> &faults() const { return m_faults; }
    const QStringList &faultReasons() const { return m_faultReasons; }
    // The name a field's reasons call it by: its label in the dialog.
    QString fieldName(int field) const;
    QString messageText(Message message) const;

    // Checks the form; gives the finished support, or sets errorText and gives nothing.
    std::optional<SupportPlacement> submit();

    // "Support sur mesure": the model of a support drawn up by hand.
    static QString customModel();

    // Takes what the form holds now as its starting point; changed() tells whether the user
    // moved away from it since (a value typed and then typed back counts as unchanged).
    void markUnchanged();
    bool changed() const;

private:
    // What the user can change, compared as a whole.
    struct Entries
    {
        std::array<QString, FieldCount> fields;
        MountSurface surface = MountSurface::floor;
        double rotationDeg = 0;
        SupportKind kind = SupportKind::plate;
        QString model;
        bool twoHolesVertical = false;
        bool fromLibrary = false;
        int selectedTemplate = -1;

        bool operator==(const Entries &) const = default;
    };
    Entries entries() const;

    void showLength(int field, double mm);
    std::optional<double> lengthOf(int field) const;
    std::optional<SupportPlacement> fail(Message message, QList<int> fields = {});

    SupportEditorInputs m_inputs;
    Strings m_strings;
    std::array<QString, FieldCount> m_fields;
    std::array<std::optional<double>, FieldCount> m_shownMm; // the value behind a shown length
    MountSurface m_surface = MountSurface::floor;
    double m_rotationDeg = 0;
    SupportKind m_kind = SupportKind::plate;
    QString m_model;
    bool m_twoHolesVertical = false;
    bool m_fromLibrary = false;
    int m_selectedTemplate = -1;
    std::optional<QString> m_errorText;
    QList<int> m_faults;
    QStringList m_faultReasons;
    Entries m_start;
};

} // namespace tavolune
