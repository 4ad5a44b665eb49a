/*
 * Keeps the support editor's typed texts and choices, and turns them into a SupportPlacement. The
 * constructor fills every field either from the support being edited or from room-centred
 * defaults. The dialog then forwards edits through setText, setSurface, chooseLibrary,
 * chooseCustom and applyTemplate. submit() parses and range-checks each field, collects one reason
 * per faulty field, and on success converts survey coordinates back to plan coordinates pinned by
 * the chosen surface. markUnchanged() and changed() compare snapshots of the same state, so the
 * dialog can tell whether anything was moved.
 */
#include "app/editors/support_editor_form.h"

#include "app/editors/limit_texts.h"
#include "app/editors/readable_length.h"

#include "core/measure_unit.h"
#include "core/support_text.h"
#include "core/support_validation.h"
#include "l10n/surface_name.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace tavolune {

namespace {

// Starting dimensions of a new support, in millimetres; showLength converts them to the display
// unit.
constexpr double kNewPlateLengthMm = 200;
constexpr double kNewPlateWidthMm = 120;
constexpr double kNewPlateThicknessMm = 10;
constexpr int kNewHoleCount = 4;
constexpr double kNewHoleDiameterMm = 12;
constexpr double kNewSpacingXmm = 140;
constexpr double kNewSpacingYmm = 70;
constexpr double kNewSaddleHeightMm = 900;
constexpr double kNewPipeDiameterMm = 114.3;

// The hole count is typed as a plain number, with "," read as ".".
std::optional<double> plainNumber(const QString &text)
{
    QString normalized = text.trimmed();
    // A comma is taken as the decimal separator, so "2,5" reads as 2.5.
    normalized.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = normalized.toDouble(&ok);
    // Unparsable text and any non-finite result are both treated as no value.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    // toInt fails on "2.0", "2,5" or an empty text, so only a plain integer passes.
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Halves go away from zero, as std::round does.
double snapped(double value, double step)
{
    // Example: 1234.6 with step 5 gives round(246.92) = 247, times 5 = 1235. A step of 0 or less
    // returns the value unchanged.
    return step > 0 ? std::round(value / step) * step : value;
}

bool usable(const std::optional<double> &value)
{
    // Rejects both a missing value and an infinite or NaN one.
    return value && std::isfinite(*value);
}

// Orientation is not stored, so it is inferred from the spacings. For example, 2 holes with
// spacings 0 and 80 give true; 2 holes with 60 and 0 give false; any other hole count gives false.
bool verticalPair(int holeCount, double spacingXmm, double spacingYmm)
{
    return holeCount == 2 && spacingYmm > 0 && spacingXmm == 0;
}

} // namespace

// m_model starts as the custom model; an edited support overwrites it below.
SupportEditorForm::SupportEditorForm(SupportEditorInputs inputs, Strings strings)
    : m_inputs(std::move(inputs))
    , m_strings(std::move(strings))
    , m_model(customModel())
{
    const Room &room = m_inputs.room;
    if (const auto &support = m_inputs.support) {
        // The form shows survey coordinates, so the stored plan coordinates are converted first.
        const QPointF survey = room.toSurvey(support->xMm, support->yMm);
        m_fields[Label] = support->label;
        const std::pair<int, double> lengths[] = {
            {SurveyX, survey.x()},
            {SurveyY, survey.y()},
            {Z, support->zMm},
            {PlateLength, support->plateLengthMm},
            {PlateWidth, support->plateWidthMm},
            {PlateThickness, support->plateThicknessMm},
            {HoleDiameter, support->holeDiameterMm},
            {SpacingX, support->spacingXmm},
            {SpacingY, support->spacingYmm},
            {SaddleHeight, support->supportHeightMm},
            {PipeDiameter, support->pipeDiameterMm},
        };
        // showLength keeps the exact millimetres beside each text, so an untouched field saves
        // back its stored value.
        for (const auto &[field, mm] : lengths)
            showLength(field, mm);
        // Hole count and route order are plain integers with no unit, so they bypass showLength.
        m_fields[HoleCount] = QString::number(support->holeCount);
        m_fields[Notes] = support->notes;
        m_fields[RouteOrder] = QString::number(support->routeOrder);
        m_surface = support->surface;
        m_rotationDeg = support->rotationDeg;
        m_kind = support->kind;
        m_model = support->model;
        // Restores the two-hole orientation from the stored spacings, since it is not saved
        // itself.
        m_twoHolesVertical
            = verticalPair(support->holeCount, support->spacingXmm, support->spacingYmm);
        // An edited support keeps to itself: the library is for new supports only.
        m_inputs.templates.clear();
        // Leaves before the new-support defaults below.
        return;
    }
    // With swapXY the survey X axis runs along the room's width. A new support starts at the room
    // centre: a 6000 by 4000 room without swap gives X 3000, Y 2000.
    const double surveyXExtent = room.swapXY ? room.widthMm : room.lengthMm;
    const double surveyYExtent = room.swapXY ? room.lengthMm : room.widthMm;
    m_fields[Label] = m_inputs.defaultLabel;
    const std::pair<int, double> lengths[] = {
        {SurveyX, surveyXExtent / 2},
        {SurveyY, surveyYExtent / 2},
        {Z, 0},
        {PlateLength, kNewPlateLengthMm},
        {PlateWidth, kNewPlateWidthMm},
        {PlateThickness, kNewPlateThicknessMm},
        {HoleDiameter, kNewHoleDiameterMm},
        {SpacingX, kNewSpacingXmm},
        {SpacingY, kNewSpacingYmm},
        {SaddleHeight, kNewSaddleHeightMm},
        {PipeDiameter, kNewPipeDiameterMm},
    };
    for (const auto &[field, mm] : lengths)
        showLength(field, mm);
    // Notes stay empty, the surface stays floor, and the model stays custom for a new support.
    m_fields[HoleCount] = QString::number(kNewHoleCount);
    m_fields[RouteOrder] = QString::number(m_inputs.defaultRouteOrder);
}

void SupportEditorForm::showLength(int field, double mm)
{
    m_fields[field] = readableLength(m_inputs.unit, mm);
    // Overwrites any previous exact value, including one from a template.
    m_shownMm[field] = mm;
}

std::optional<double> SupportEditorForm::lengthOf(int field) const
{
    // A length is shown with at most four decimals; left as shown, it keeps its exact value, so
    // that opening and saving a support in inches moves nothing.
    const QString typed = m_fields[field].trimmed();
    if (const std::optional<double> shown = m_shownMm[field];
        shown && typed == readableLength(m_inputs.unit, *shown))
        return shown;
    // Anything edited is parsed in the display unit; submit refuses a missing or non-finite
    // result.
    return parseToMillimeters(m_inputs.unit, typed);
}

QString SupportEditorForm::customModel()
{
    // Not passed through m_strings, so it is the same text in every language; chooseCustom also
    // uses it.
    return QStringLiteral("Support sur mesure");
}

void SupportEditorForm::setText(int field, const QString &text)
{
    // An out-of-range field index is ignored.
    if (field >= 0 && field < FieldCount)
        m_fields[field] = text;
}

QList<MountSurface> SupportEditorForm::availableSurfaces() const
{
    // A plate is offered every surface that allMountSurfaces lists.
    if (m_kind != SupportKind::pipeSaddle)
        return allMountSurfaces();
    // A pipe saddle stands on the floor. One stored elsewhere (an older file) keeps its surface
    // offered, so that opening it changes nothing by itself.
    QList<MountSurface> surfaces{MountSurface::floor};
    if (m_surface != MountSurface::floor)
        surfaces.append(m_surface);
    return surfaces;
}

QString SupportEditorForm::surfaceName(MountSurface surface) const
{
    return tavolune::surfaceName(surface, m_inputs.room, m_strings, m_inputs.unit);
}

bool SupportEditorForm::twoHoles() const
{
    // Only the plain whole number counts: "2,0" reads as two holes for the drilling check but
    // does not turn the two spacing fields into one.
    const QString text = m_fields[HoleCount].trimmed();
    if (text.isEmpty())
        return false;
    // Accepts only digits with an optional leading sign. "2,0", "2.0" and "2 " (after trim, "2"
    // passes) are decided here, and "+2" still reaches wholeNumber as 2.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!(c.isDigit() || (i == 0 && (c == QLatin1Char('+') || c == QLatin1Char('-')))))
            return false;
    }
    return wholeNumber(text) == 2;
}

void SupportEditorForm::chooseLibrary()
{
    // Source switching is ignored while editing, since the library was emptied in the constructor.
    if (editing())
        return;
    m_fromLibrary = true;
    // With no template picked yet, model and kind stay as they are and canSave() stays false until
    // applyTemplate.
    if (m_selectedTemplate < 0)
        return;
    // Switching back to a template chosen earlier restores its name and kind only; the dimension
    // fields keep whatever they now hold.
    const SupportTemplate &t = m_inputs.templates.at(m_selectedTemplate);
    m_model = t.name;
    m_kind = t.kind;
    // A pipe saddle is forced onto the floor, matching availableSurfaces.
    if (m_kind == SupportKind::pipeSaddle)
        m_surface = MountSurface::floor;
}

void SupportEditorForm::chooseCustom()
{
    if (editing())
        return;
    // m_selectedTemplate is kept, so chooseLibrary can bring the same template back. The typed
    // dimensions also stay.
    m_fromLibrary = false;
    m_model = customModel();
    m_kind = SupportKind::plate;
}

void SupportEditorForm::applyTemplate(int index)
{
    // An index outside the library is ignored, and the current selection is kept.
    if (index < 0 || index >= m_inputs.templates.size())
        return;
    const SupportTemplate &t = m_inputs.templates.at(index);
    m_selectedTemplate = index;
    m_model = t.name;
    m_kind = t.kind;
    if (m_kind == SupportKind::pipeSaddle)
        m_surface = MountSurface::floor;
    // Dimensions go through showLength, so template values are kept exactly unless retyped. Label,
    // position, notes and route order are left untouched.
    showLength(PlateLength, t.lengthMm);
    showLength(PlateWidth, t.widthMm);
    showLength(PlateThickness, t.thicknessMm);
    m_fields[HoleCount] = QString::number(t.holeCount);
    showLength(HoleDiameter, t.holeDiameterMm);
    showLength(SpacingX, t.spacingXmm);
    showLength(SpacingY, t.spacingYmm);
    showLength(SaddleHeight, t.supportHeightMm);
    showLength(PipeDiameter, t.pipeDiameterMm);
    // m_fromLibrary is not set here; chooseLibrary decides the source.
    m_twoHolesVertical = verticalPair(t.holeCount, t.spacingXmm, t.spacingYmm);
}

QString SupportEditorForm::messageText(Message message) const
{
    switch (message) {
    case Message::selectTemplate:
        // Each message maps to a translation key looked up through m_strings.
        return m_strings(QStringLiteral("selectLibraryModel"));
    case Message::labelTaken:
        return m_strings(QStringLiteral("supportNameTaken"));
    case Message::invalidValues:
        return m_strings(QStringLiteral("supportValidation"));
    case Message::outsideRoom:
        return m_strings(QStringLiteral("coordinatesInsideRoom"));
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

// Used for the missing-template case, where the default empty list leaves faults() empty.
std::optional<SupportPlacement> SupportEditorForm::fail(Message message, QList<int> fields)
{
    m_errorText = messageText(message);
    std::sort(fields.begin(), fields.end());
    m_faults = std::move(fields);
    // Every faulty field gets the same message as its reason.
    m_faultReasons = QStringList(m_faults.size(), *m_errorText);
    return std::nullopt;
}

QString SupportEditorForm::fieldName(int field) const
{
    // Indexed in Field order, one entry per field up to FieldCount. The three null entries are the
    // coordinate fields, which are named by their axis letter below.
    static const char *const keys[FieldCount] = {"supportNumberReference",
                                                 nullptr,
                                                 nullptr,
                                                 nullptr,
                                                 "length",
                                                 "width",
                                                 "thickness",
                                                 "holes",
                                                 "holeDiameter",
                                                 "horizontalSpacing",
                                                 "verticalSpacing",
                                                 "optionalComment",
                                                 "saddleHeight",
                                                 "pipeOuterDiameter",
                                                 "routeOrderShort"};
    switch (field) {
    case SurveyX:
        return QStringLiteral("X");
    case SurveyY:
        return QStringLiteral("Y");
    case Z:
        return QStringLiteral("Z");
    default:
        break;
    }
    // An unknown field or a null key gives an empty name.
    return field >= 0 && field < FieldCount && keys[field]
               ? m_strings(QString::fromLatin1(keys[field]))
               : QString();
}

std::optional<SupportPlacement> SupportEditorForm::submit()
{
    // Stops before any field check, so a missing library model leaves no field marked.
    if (!canSave())
        return fail(Message::selectTemplate);

    // Every field is checked, so that one save shows all there is to correct, each field with
    // what it may hold.
    QList<std::pair<int, QString>> faults;
    // Keeps only the first reason per field, so the order of the checks below decides which reason
    // a field shows.
    const auto refuse = [&faults](int field, const QString &reason) {
        for (const auto &fault : faults) {
            if (fault.first == field)
                return;
        }
        faults.append({field, reason});
    };
    const MeasureUnit unit = m_inputs.unit;
    // plain asks for a unitless range text, used for counts.
    const auto refuseRange = [&](int field, const ValueRange &range, bool plain = false) {
        refuse(field, rangeRefusal(m_strings, fieldName(field), range, unit, plain));
    };

    // Labels clash after trimming and lower-casing: "s-04 " collides with "S-04". The clash is
    // checked first, so an empty label equal to another empty label reads as taken, not required.
    const QString label = m_fields[Label].trimmed();
    const QString labelKey = label.toLower();
    for (const QString &other : m_inputs.otherLabels)
        if (other.trimmed().toLower() == labelKey)
            refuse(Label, messageText(Message::labelTaken));
    if (label.isEmpty())
        refuse(Label, m_strings(QStringLiteral("valueRequired")).arg(fieldName(Label)));

    auto length = [this](int field) {
        return lengthOf(field);
    };
    const std::optional<double> surveyX = length(SurveyX);
    const std::optional<double> surveyY = length(SurveyY);
    const std::optional<double> typedZ = length(Z);
    const std::optional<double> plateLength = length(PlateLength);
    const std::optional<double> plateWidth = length(PlateWidth);
    const std::optional<double> plateThickness = length(PlateThickness);
    // Read as a double so "2,0" or "2.5" parse; wholeness is checked further down.
    const std::optional<double> holeCount = plainNumber(m_fields[HoleCount]);
    const std::optional<double> holeDiameter = length(HoleDiameter);
    std::optional<double> spacingX = length(SpacingX);
    std::optional<double> spacingY = length(SpacingY);
    const std::optional<double> saddleHeight = length(SaddleHeight);
    const std::optional<double> pipeDiameter = length(PipeDiameter);
    // Route order must be a plain integer; "1.0" fails.
    const std::optional<int> routeOrder = wholeNumber(m_fields[RouteOrder]);

    // The spacing field that is not shown for a pair of holes must not count.
    const bool pairTyped = twoHoles() && !m_fromLibrary;
    if (pairTyped) {
        if (m_twoHolesVertical)
            spacingX = 0.0;
        else
            spacingY = 0.0;
    }

    const Room &room = m_inputs.room;
    const double snap = m_inputs.snapMm;
    const double surveyXExtent = room.swapXY ? room.widthMm : room.lengthMm;
    const double surveyYExtent = room.swapXY ? room.lengthMm : room.widthMm;
    const std::pair<int, std::optional<double>> survey[] = {
        {SurveyX, surveyX},
        {SurveyY, surveyY},
    };
    // Coordinates are checked after snapping. With extent 6000 and snap 1, 6000.4 becomes 6000 and
    // passes, while 6000.6 becomes 6001 and is outside the room. Unparsable text gets the
    // 0-to-extent range as its reason.
    for (const auto &[field, value] : survey) {
        const double extent = field == SurveyX ? surveyXExtent : surveyYExtent;
        if (!usable(value))
            refuseRange(field, {0, extent, false});
        else if (const double snappedValue = snapped(*value, snap);
                 !(snappedValue >= 0 && snappedValue <= extent))
            refuse(field, messageText(Message::outsideRoom));
    }
    const ValueRange heightRange = supportValueRange(SupportValue::z, room);
    // Only parsing is checked here; the range is checked once the surface has pinned the height.
    if (!usable(typedZ))
        refuseRange(Z, heightRange);

    const auto checkLength = [&](int field, const std::optional<double> &value, SupportValue kind) {
        const ValueRange range = supportValueRange(kind, room);
        if (!usable(value) || !range.contains(*value))
            refuseRange(field, range);
    };
    checkLength(PlateLength, plateLength, SupportValue::plateLength);
    checkLength(PlateWidth, plateWidth, SupportValue::plateWidth);
    checkLength(PlateThickness, plateThickness, SupportValue::plateThickness);
    const ValueRange holeRange = supportValueRange(SupportValue::holeCount, room);
    // Must be a number, in range and whole: "2,0" passes as 2, "2.5" is refused.
    if (!usable(holeCount) || !holeRange.contains(*holeCount)
        || *holeCount != std::trunc(*holeCount))
        refuseRange(HoleCount, holeRange, true);
    checkLength(HoleDiameter, holeDiameter, SupportValue::holeDiameter);
    for (const auto &[field, value, kind] :
         {std::tuple{SpacingX, spacingX, SupportValue::spacingX},
          std::tuple{SpacingY, spacingY, SupportValue::spacingY}}) {
        ValueRange range = supportValueRange(kind, room);
        // The one spacing of a pair of holes is the distance between them.
        if (pairTyped && field == (m_twoHolesVertical ? SpacingY : SpacingX))
            range.lowExcluded = true;
        if (!usable(value) || !range.contains(*value))
            refuseRange(field, range);
    }
    const auto drillingFaulty = [&faults] {
        for (const auto &fault : faults) {
            // Relies on HoleCount, HoleDiameter, SpacingX and SpacingY being consecutive in Field.
            if (fault.first >= HoleCount && fault.first <= SpacingY)
                return true;
        }
        return false;
    };
    // The four dereferences rest on drillingFaulty: any unusable value among them would already
    // have a fault in that span.
    if (!drillingFaulty()
        && !validDrillingPattern(*holeDiameter, *holeCount, *spacingX, *spacingY)) {
        // Two holes typed as "2,0": both spacings are shown, and only one may be given.
        const QString reason = m_strings(QStringLiteral("twoHolesOneSpacing"));
        // Both spacing fields get the reason, unless one already holds an earlier one.
        refuse(SpacingX, reason);
        refuse(SpacingY, reason);
    }

    // Saddle fields are checked only for pipe saddles; for a plate their texts are ignored and 0
    // is stored.
    const bool saddle = m_kind == SupportKind::pipeSaddle;
    if (saddle) {
        checkLength(SaddleHeight, saddleHeight, SupportValue::saddleHeight);
        checkLength(PipeDiameter, pipeDiameter, SupportValue::pipeDiameter);
        // Route order must be 1 or more; the refusal describes the range as a plain count.
        if (!(routeOrder && *routeOrder >= 1))
            refuseRange(RouteOrder, supportValueRange(SupportValue::routeOrder, room), true);
    }

    // The height of the fixing point, once the surface has pinned it.
    double z = usable(typedZ) ? snapped(*typedZ, snap) : 0;
    // Floor pins z to 0 and ceiling to the room height; every other surface keeps the snapped
    // typed value.
    if (m_surface == MountSurface::floor)
        z = 0;
    else if (m_surface == MountSurface::ceiling)
        z = room.heightMm;
    // Checks the pinned height, so a wild Z typed on the floor or ceiling is not refused on its
    // own. An unparsable Z was already refused above.
    if (usable(typedZ) && !heightRange.contains(z))
        refuseRange(Z, heightRange);
    const auto refused = [&faults](int field) {
        for (const auto &fault : faults) {
            if (fault.first == field)
                return true;
        }
        return false;
    };
    // The dereferences rest on those three fields being unrefused. Example: room 3000, z 0, saddle
    // 2950, pipe 114.3 gives 2950 + 57.15 = 3007.15 > 3000, which is refused; a saddle of 2800
    // reaches 2857.15 and passes.
    if (saddle && !refused(Z) && !refused(SaddleHeight) && !refused(PipeDiameter)
        && z + *saddleHeight + *pipeDiameter / 2 > room.heightMm) {
        // The saddle's height is what the user sets to make the pipe fit; a typed height of the
        // fixing point counts too. The pipe's diameter is what the pipe is: never the fault.
        const QString reason
            = m_strings(QStringLiteral("pipeAboveCeiling")).arg(limitLength(unit, room.heightMm));
        // A raised fixing point, for instance on a wall, shares the blame; on the floor only the
        // saddle height does.
        if (z > 0)
            refuse(Z, reason);
        refuse(SaddleHeight, reason);
    }

    if (!faults.isEmpty()) {
        // Puts the faults in form order; each field appears at most once because of refuse.
        std::stable_sort(faults.begin(), faults.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        m_faults.clear();
        m_faultReasons.clear();
        QStringList lines;
        for (const auto &[field, reason] : faults) {
            m_faults.append(field);
            m_faultReasons.append(reason);
            // A reason shared by several fields, such as twoHolesOneSpacing, appears once in the
            // message.
            if (!lines.contains(reason))
                lines.append(reason);
        }
        m_errorText = lines.join(QLatin1Char('\n'));
        return std::nullopt;
    }

    // Snapped survey coordinates go back to plan axes, undoing any swap.
    const QPointF plan = room.fromSurvey(snapped(*surveyX, snap), snapped(*surveyY, snap));
    double x = plan.x();
    double y = plan.y();
    // A wall surface pins one plan coordinate to that wall. Floor and ceiling keep both typed
    // coordinates.
    switch (m_surface) {
    case MountSurface::xMin:
        x = 0;
        break;
    case MountSurface::xMax:
        x = room.lengthMm;
        break;
    case MountSurface::yMin:
        y = 0;
        break;
    case MountSurface::yMax:
        y = room.widthMm;
        break;
    default:
        break;
    }

    SupportPlacement support;
    // An edited support keeps its id; a new one gets a fresh id.
    support.id = editing() ? m_inputs.support->id : newSupportId();
    support.roomId = room.id;
    support.label = label;
    support.surface = m_surface;
    support.xMm = x;
    support.yMm = y;
    support.zMm = z;
    support.plateLengthMm = *plateLength;
    support.plateWidthMm = *plateWidth;
    support.plateThicknessMm = *plateThickness;
    // The hole count was checked to be whole, so rounding only turns it into an int.
    support.holeCount = int(std::lround(*holeCount));
    support.holeDiameterMm = *holeDiameter;
    support.spacingXmm = *spacingX;
    support.spacingYmm = *spacingY;
    support.rotationDeg = m_rotationDeg;
    support.kind = m_kind;
    support.model = m_model;
    support.notes = m_fields[Notes].trimmed();
    // A plate stores zero for all three saddle values.
    support.supportHeightMm = saddle ? *saddleHeight : 0;
    support.pipeDiameterMm = saddle ? *pipeDiameter : 0;
    support.routeOrder = saddle ? *routeOrder : 0;
    // A success clears the previous refusal, so the dialog shows none.
    m_errorText.reset();
    m_faults.clear();
    m_faultReasons.clear();
    return support;
}

SupportEditorForm::Entries SupportEditorForm::entries() const
{
    // m_shownMm is left out, so only what the user sees and chooses is compared.
    return {m_fields, m_surface,          m_rotationDeg, m_kind,
            m_model,  m_twoHolesVertical, m_fromLibrary, m_selectedTemplate};
}

void SupportEditorForm::markUnchanged()
{
    m_start = entries();
}

bool SupportEditorForm::changed() const
{
    // Compares texts, not values: "200" retyped as "200.0" counts as changed.
    return !(entries() == m_start);
}

} // namespace tavolune
