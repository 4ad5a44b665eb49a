#include "app/editors/support_editor_form.h"

#include "core/measure_unit.h"
#include "core/support_text.h"
#include "core/support_validation.h"
#include "l10n/surface_name.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavolune {

namespace {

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
    normalized.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = normalized.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Halves go away from zero, as std::round does.
double snapped(double value, double step)
{
    return step > 0 ? std::round(value / step) * step : value;
}

bool usable(const std::optional<double> &value)
{
    return value && std::isfinite(*value);
}

// Which drilling fields make a pattern refused. Two holes lie along one axis, so exactly one
// spacing is given: the one shown when the user chose the axis, else both are in question.
QList<int> drillingFaults(double holeDiameterMm, double holeCount, double spacingXmm,
                          double spacingYmm, std::optional<int> shownSpacing)
{
    QList<int> faults;
    if (holeCount < 0 || holeCount > 24 || holeCount != std::trunc(holeCount))
        faults.append(SupportEditorForm::HoleCount);
    if (!(holeDiameterMm > 0))
        faults.append(SupportEditorForm::HoleDiameter);
    if (!(spacingXmm >= 0))
        faults.append(SupportEditorForm::SpacingX);
    if (!(spacingYmm >= 0))
        faults.append(SupportEditorForm::SpacingY);
    if (!faults.isEmpty())
        return faults;
    if (shownSpacing)
        return {*shownSpacing};
    return {SupportEditorForm::SpacingX, SupportEditorForm::SpacingY};
}

bool verticalPair(int holeCount, double spacingXmm, double spacingYmm)
{
    return holeCount == 2 && spacingYmm > 0 && spacingXmm == 0;
}

} // namespace

SupportEditorForm::SupportEditorForm(SupportEditorInputs inputs, Strings strings)
    : m_inputs(std::move(inputs))
    , m_strings(std::move(strings))
    , m_model(customModel())
{
    const MeasureUnit unit = m_inputs.unit;
    const Room &room = m_inputs.room;
    auto length = [unit](double mm) {
        return formatForEditing(unit, mm);
    };
    if (const auto &support = m_inputs.support) {
        const QPointF survey = room.toSurvey(support->xMm, support->yMm);
        m_fields = {support->label,
                    length(survey.x()),
                    length(survey.y()),
                    length(support->zMm),
                    length(support->plateLengthMm),
                    length(support->plateWidthMm),
                    length(support->plateThicknessMm),
                    QString::number(support->holeCount),
                    length(support->holeDiameterMm),
                    length(support->spacingXmm),
                    length(support->spacingYmm),
                    support->notes,
                    length(support->supportHeightMm),
                    length(support->pipeDiameterMm),
                    QString::number(support->routeOrder)};
        m_surface = support->surface;
        m_rotationDeg = support->rotationDeg;
        m_kind = support->kind;
        m_model = support->model;
        m_twoHolesVertical
            = verticalPair(support->holeCount, support->spacingXmm, support->spacingYmm);
        // An edited support keeps to itself: the library is for new supports only.
        m_inputs.templates.clear();
        return;
    }
    const double surveyXExtent = room.swapXY ? room.widthMm : room.lengthMm;
    const double surveyYExtent = room.swapXY ? room.lengthMm : room.widthMm;
    m_fields = {m_inputs.defaultLabel,
                length(surveyXExtent / 2),
                length(surveyYExtent / 2),
                length(0),
                length(kNewPlateLengthMm),
                length(kNewPlateWidthMm),
                length(kNewPlateThicknessMm),
                QString::number(kNewHoleCount),
                length(kNewHoleDiameterMm),
                length(kNewSpacingXmm),
                length(kNewSpacingYmm),
                QString(),
                length(kNewSaddleHeightMm),
                length(kNewPipeDiameterMm),
                QString::number(m_inputs.defaultRouteOrder)};
}

QString SupportEditorForm::customModel()
{
    return QStringLiteral("Support sur mesure");
}

void SupportEditorForm::setText(int field, const QString &text)
{
    if (field >= 0 && field < FieldCount)
        m_fields[field] = text;
}

QList<MountSurface> SupportEditorForm::availableSurfaces() const
{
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
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!(c.isDigit() || (i == 0 && (c == QLatin1Char('+') || c == QLatin1Char('-')))))
            return false;
    }
    return wholeNumber(text) == 2;
}

void SupportEditorForm::chooseLibrary()
{
    if (editing())
        return;
    m_fromLibrary = true;
    if (m_selectedTemplate < 0)
        return;
    const SupportTemplate &t = m_inputs.templates.at(m_selectedTemplate);
    m_model = t.name;
    m_kind = t.kind;
    if (m_kind == SupportKind::pipeSaddle)
        m_surface = MountSurface::floor;
}

void SupportEditorForm::chooseCustom()
{
    if (editing())
        return;
    m_fromLibrary = false;
    m_model = customModel();
    m_kind = SupportKind::plate;
}

void SupportEditorForm::applyTemplate(int index)
{
    if (index < 0 || index >= m_inputs.templates.size())
        return;
    const SupportTemplate &t = m_inputs.templates.at(index);
    const MeasureUnit unit = m_inputs.unit;
    m_selectedTemplate = index;
    m_model = t.name;
    m_kind = t.kind;
    if (m_kind == SupportKind::pipeSaddle)
        m_surface = MountSurface::floor;
    m_fields[PlateLength] = formatForEditing(unit, t.lengthMm);
    m_fields[PlateWidth] = formatForEditing(unit, t.widthMm);
    m_fields[PlateThickness] = formatForEditing(unit, t.thicknessMm);
    m_fields[HoleCount] = QString::number(t.holeCount);
    m_fields[HoleDiameter] = formatForEditing(unit, t.holeDiameterMm);
    m_fields[SpacingX] = formatForEditing(unit, t.spacingXmm);
    m_fields[SpacingY] = formatForEditing(unit, t.spacingYmm);
    m_fields[SaddleHeight] = formatForEditing(unit, t.supportHeightMm);
    m_fields[PipeDiameter] = formatForEditing(unit, t.pipeDiameterMm);
    m_twoHolesVertical = verticalPair(t.holeCount, t.spacingXmm, t.spacingYmm);
}

QString SupportEditorForm::messageText(Message message) const
{
    switch (message) {
    case Message::selectTemplate:
        return m_strings(QStringLiteral("selectLibraryModel"));
    case Message::labelTaken:
        return m_strings(QStringLiteral("supportNameTaken"));
    case Message::invalidValues:
        return m_strings(QStringLiteral("supportValidation"));
    case Message::outsideRoom:
        return m_strings(QStringLiteral("coordinatesInsideRoom"));
    }
    return {};
}

std::optional<SupportPlacement> SupportEditorForm::fail(Message message, QList<int> fields)
{
    m_errorText = messageText(message);
    std::sort(fields.begin(), fields.end());
    m_faults = std::move(fields);
    return std::nullopt;
}

std::optional<SupportPlacement> SupportEditorForm::submit()
{
    if (!canSave())
        return fail(Message::selectTemplate);

    const QString label = m_fields[Label].trimmed();
    const QString labelKey = label.toLower();
    for (const QString &other : m_inputs.otherLabels)
        if (other.trimmed().toLower() == labelKey)
            return fail(Message::labelTaken, {Label});

    const MeasureUnit unit = m_inputs.unit;
    auto length = [this, unit](int field) {
        return parseToMillimeters(unit, m_fields[field]);
    };
    const std::optional<double> surveyX = length(SurveyX);
    const std::optional<double> surveyY = length(SurveyY);
    const std::optional<double> typedZ = length(Z);
    const std::optional<double> plateLength = length(PlateLength);
    const std::optional<double> plateWidth = length(PlateWidth);
    const std::optional<double> plateThickness = length(PlateThickness);
    const std::optional<double> holeCount = plainNumber(m_fields[HoleCount]);
    const std::optional<double> holeDiameter = length(HoleDiameter);
    std::optional<double> spacingX = length(SpacingX);
    std::optional<double> spacingY = length(SpacingY);
    const std::optional<double> saddleHeight = length(SaddleHeight);
    const std::optional<double> pipeDiameter = length(PipeDiameter);
    const std::optional<int> routeOrder = wholeNumber(m_fields[RouteOrder]);

    // The spacing field that is not shown for a pair of holes must not count.
    const bool pairTyped = twoHoles() && !m_fromLibrary;
    if (pairTyped) {
        if (m_twoHolesVertical)
            spacingX = 0.0;
        else
            spacingY = 0.0;
    }

    // Every unreadable field is named at once, so that the user sees all there is to correct.
    QList<int> unreadable;
    if (label.isEmpty())
        unreadable.append(Label);
    const std::array<std::pair<int, std::optional<double>>, 10> values{{
        {SurveyX, surveyX},
        {SurveyY, surveyY},
        {Z, typedZ},
        {PlateLength, plateLength},
        {PlateWidth, plateWidth},
        {PlateThickness, plateThickness},
        {HoleCount, holeCount},
        {HoleDiameter, holeDiameter},
        {SpacingX, spacingX},
        {SpacingY, spacingY},
    }};
    for (const auto &[field, value] : values) {
        if (!usable(value))
            unreadable.append(field);
    }
    const bool saddle = m_kind == SupportKind::pipeSaddle;
    if (saddle) {
        if (!(usable(saddleHeight) && *saddleHeight > 0))
            unreadable.append(SaddleHeight);
        if (!(usable(pipeDiameter) && *pipeDiameter > 0))
            unreadable.append(PipeDiameter);
        if (!(routeOrder && *routeOrder >= 1))
            unreadable.append(RouteOrder);
    }
    if (!unreadable.isEmpty())
        return fail(Message::invalidValues, unreadable);
    if (!validDrillingPattern(*holeDiameter, *holeCount, *spacingX, *spacingY))
        return fail(
            Message::invalidValues,
            drillingFaults(*holeDiameter, *holeCount, *spacingX, *spacingY,
                           pairTyped ? std::optional<int>(m_twoHolesVertical ? SpacingY : SpacingX)
                                     : std::nullopt));

    const Room &room = m_inputs.room;
    const double snap = m_inputs.snapMm;
    const double u = snapped(*surveyX, snap);
    const double v = snapped(*surveyY, snap);
    const double surveyXExtent = room.swapXY ? room.widthMm : room.lengthMm;
    const double surveyYExtent = room.swapXY ? room.lengthMm : room.widthMm;
    if (!(u >= 0 && u <= surveyXExtent && v >= 0 && v <= surveyYExtent)) {
        QList<int> outside;
        if (!(u >= 0 && u <= surveyXExtent))
            outside.append(SurveyX);
        if (!(v >= 0 && v <= surveyYExtent))
            outside.append(SurveyY);
        return fail(Message::outsideRoom, outside);
    }

    const QPointF plan = room.fromSurvey(u, v);
    double x = plan.x();
    double y = plan.y();
    double z = snapped(*typedZ, snap);
    switch (m_surface) {
    case MountSurface::floor:
        z = 0;
        break;
    case MountSurface::ceiling:
        z = room.heightMm;
        break;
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
    }
    if (!(z >= 0 && z <= room.heightMm))
        return fail(Message::invalidValues, {Z});
    if (saddle && z + *saddleHeight + *pipeDiameter / 2 > room.heightMm)
        return fail(Message::invalidValues, {Z, SaddleHeight, PipeDiameter});
    if (!(*plateLength > 0 && *plateWidth > 0 && *plateThickness > 0)) {
        QList<int> plate;
        for (const auto &[field, value] :
             {std::pair{PlateLength, *plateLength}, std::pair{PlateWidth, *plateWidth},
              std::pair{PlateThickness, *plateThickness}}) {
            if (!(value > 0))
                plate.append(field);
        }
        return fail(Message::invalidValues, plate);
    }
    if (pairTyped && !((m_twoHolesVertical ? *spacingY : *spacingX) > 0))
        return fail(Message::invalidValues, {m_twoHolesVertical ? SpacingY : SpacingX});

    SupportPlacement support;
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
    support.holeCount = int(std::lround(*holeCount));
    support.holeDiameterMm = *holeDiameter;
    support.spacingXmm = *spacingX;
    support.spacingYmm = *spacingY;
    support.rotationDeg = m_rotationDeg;
    support.kind = m_kind;
    support.model = m_model;
    support.notes = m_fields[Notes].trimmed();
    support.supportHeightMm = saddle ? *saddleHeight : 0;
    support.pipeDiameterMm = saddle ? *pipeDiameter : 0;
    support.routeOrder = saddle ? *routeOrder : 0;
    m_errorText.reset();
    m_faults.clear();
    return support;
}

} // namespace tavolune
