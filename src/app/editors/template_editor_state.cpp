/*
 * Keeps the editor's ten typed texts as the source of truth and turns them into millimetres only
 * when asked. The constructor fills them from the edited template or from the defaults below.
 * previewTemplate reads them leniently for drawing, while submit reads them strictly and records
 * every refused field. A length left as it was shown gets back the exact millimetres it was
 * rendered from, through m_shownMm. markUnchanged snapshots texts, kind and orientation for
 * changed() to compare against, and the constructor calls it last so a fresh editor starts
 * unchanged.
 */
#include "app/editors/template_editor_state.h"

#include "app/editors/readable_length.h"
#include "core/measure_unit.h"
#include "core/record_id.h"
#include "core/support_validation.h"

#include <cmath>

namespace tavolune {
namespace {

// New templates start from these, in millimetres.
constexpr double kLength = 200;
constexpr double kWidth = 120;
constexpr double kThickness = 10;
constexpr int kHoles = 4;
constexpr double kHoleDiameter = 12;
constexpr double kSpacingX = 140;
constexpr double kSpacingY = 70;
constexpr double kSupportHeight = 900;
constexpr double kPipeDiameter = 114.3;
constexpr int kMostHoles = 24;

// True only for a present value that is neither infinite nor NaN, so an empty or unparsable field
// fails every check that starts here.
bool finite(std::optional<double> value)
{
    return value && std::isfinite(*value);
}

} // namespace

TemplateEditorState::TemplateEditorState(MeasureUnit unit, std::optional<SupportTemplate> edited)
    : m_unit(unit)
    , m_edited(std::move(edited))
{
    // An edited template is shown as stored; only a new one takes the defaults, which are the same
    // constants previewTemplate falls back to.
    const SupportTemplate t = m_edited.value_or([] {
        SupportTemplate fresh;
        fresh.lengthMm = kLength;
        fresh.widthMm = kWidth;
        fresh.thicknessMm = kThickness;
        fresh.holeCount = kHoles;
        fresh.holeDiameterMm = kHoleDiameter;
        fresh.spacingXmm = kSpacingX;
        fresh.spacingYmm = kSpacingY;
        fresh.supportHeightMm = kSupportHeight;
        fresh.pipeDiameterMm = kPipeDiameter;
        return fresh;
    }());
    const auto shown = [this](double mm) {
        return readableLength(m_unit, mm);
    };
    m_fields[name] = t.name;
    m_fields[length] = shown(t.lengthMm);
    m_fields[width] = shown(t.widthMm);
    m_fields[thickness] = shown(t.thicknessMm);
    m_fields[holeCount] = QString::number(t.holeCount);
    m_fields[holeDiameter] = shown(t.holeDiameterMm);
    m_fields[spacingX] = shown(t.spacingXmm);
    m_fields[spacingY] = shown(t.spacingYmm);
    m_fields[supportHeight] = shown(t.supportHeightMm);
    m_fields[pipeDiameter] = shown(t.pipeDiameterMm);
    // Each length field remembers the millimetres it was rendered from; the name and the hole
    // count are not lengths and keep no entry, so millimetres() always parses them.
    const std::pair<Field, double> lengths[] = {
        {length, t.lengthMm},
        {width, t.widthMm},
        {thickness, t.thicknessMm},
        {holeDiameter, t.holeDiameterMm},
        {spacingX, t.spacingXmm},
        {spacingY, t.spacingYmm},
        {supportHeight, t.supportHeightMm},
        {pipeDiameter, t.pipeDiameterMm},
    };
    for (const auto &[field, mm] : lengths)
        m_shownMm[field] = mm;
    m_kind = t.kind;
    // A two-hole pattern starts vertical only for a stored template with X spacing 0 and a
    // positive Y spacing; a new template starts horizontal.
    m_twoHolesVertical = m_edited && t.holeCount == 2 && t.spacingYmm > 0 && t.spacingXmm == 0;
    // Called last so that the texts just written are the baseline and an untouched editor reports
    // no change.
    markUnchanged();
}

// supportHeight is checked against the saddleHeight range; the name, and anything past the last
// field, has no range.
std::optional<SupportValue> TemplateEditorState::checkedValue(Field field)
{
    switch (field) {
    case length:
        return SupportValue::plateLength;
    case width:
        return SupportValue::plateWidth;
    case thickness:
        return SupportValue::plateThickness;
    case holeCount:
        return SupportValue::holeCount;
    case holeDiameter:
        return SupportValue::holeDiameter;
    case spacingX:
        return SupportValue::spacingX;
    case spacingY:
        return SupportValue::spacingY;
    case supportHeight:
        return SupportValue::saddleHeight;
    case pipeDiameter:
        return SupportValue::pipeDiameter;
    default:
        return std::nullopt;
    }
}

std::optional<double> TemplateEditorState::millimetres(Field field) const
{
    // Lengths are shown with at most four decimals; one left as shown keeps its exact value.
    const QString typed = m_fields[field].trimmed();
    // Example in millimetres: a stored 12.345678 shown as 12.3457 comes back as 12.345678 while
    // the text still matches; any other text is parsed as typed.
    if (const std::optional<double> shown = m_shownMm[field];
        shown && typed == readableLength(m_unit, *shown))
        return shown;
    return parseToMillimeters(m_unit, typed);
}

// Reads a unitless number, taking a comma as the decimal point, so "2,5" becomes 2.5 and is left
// for submit to refuse as not whole.
std::optional<double> TemplateEditorState::plainNumber(Field field) const
{
    QString text = m_fields[field].trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// Uses toInt, so "2.0" is not two holes here even though plainNumber reads it as 2; submit then
// keeps both spacings.
bool TemplateEditorState::twoHoles() const
{
    bool ok = false;
    return m_fields[holeCount].trimmed().toInt(&ok) == 2 && ok;
}

SupportTemplate TemplateEditorState::previewTemplate() const
{
    // Falls back field by field, so one bad entry leaves the rest of the drawing as typed.
    const auto positive = [this](Field field, double fallback) {
        const std::optional<double> value = millimetres(field);
        return finite(value) && *value > 0 ? *value : fallback;
    };
    const auto atLeastZero = [](std::optional<double> value, double fallback) {
        return finite(value) && *value >= 0 ? *value : fallback;
    };
    SupportTemplate t;
    // A new template gets a fixed placeholder id here; a real record id is only made by submit.
    t.id = m_edited ? m_edited->id : QStringLiteral("preview");
    t.name = m_fields[name];
    t.kind = m_kind;
    t.lengthMm = positive(length, kLength);
    t.widthMm = positive(width, kWidth);
    t.thicknessMm = positive(thickness, kThickness);
    t.holeDiameterMm = positive(holeDiameter, kHoleDiameter);
    t.supportHeightMm = positive(supportHeight, kSupportHeight);
    t.pipeDiameterMm = positive(pipeDiameter, kPipeDiameter);
    // A huge typed count is drawn clamped by the hole layout; the int conversion must not overflow.
    t.holeCount = int(std::lround(std::min(atLeastZero(plainNumber(holeCount), kHoles), 1e6)));
    // With two holes only the shown spacing is kept, vertical zeroing X and horizontal zeroing Y,
    // as submit stores them.
    const bool two = twoHoles();
    t.spacingXmm = two && m_twoHolesVertical ? 0 : atLeastZero(millimetres(spacingX), kSpacingX);
    t.spacingYmm = two && !m_twoHolesVertical ? 0 : atLeastZero(millimetres(spacingY), kSpacingY);
    return t;
}

std::optional<SupportTemplate> TemplateEditorState::submit(const QString &validationText)
{
    const QString trimmedName = m_fields[name].trimmed();
    std::optional<double> l = millimetres(length), w = millimetres(width),
                          th = millimetres(thickness);
    std::optional<double> holes = plainNumber(holeCount), diameter = millimetres(holeDiameter);
    std::optional<double> sx = millimetres(spacingX), sy = millimetres(spacingY);
    std::optional<double> height = millimetres(supportHeight), pipe = millimetres(pipeDiameter);
    const bool two = twoHoles();
    // The hidden spacing of a two-hole pattern is set to 0 before checking, so whatever text it
    // still holds cannot refuse the form.
    if (two) {
        if (m_twoHolesVertical)
            sx = 0.0;
        else
            sy = 0.0;
    }
    // Every field is checked, not only up to the first fault, so that all of them are marked.
    const auto faulty = [](std::optional<double> value, auto refused) {
        return !finite(value) || refused(*value);
    };
    const auto notPositive = [](double v) {
        return v <= 0;
    };
    const auto negative = [](double v) {
        return v < 0;
    };
    const bool saddle = m_kind == SupportKind::pipeSaddle;
    const Field shownSpacing = shownTwoHoleSpacing();
    const auto spacingFault = [&](Field field, std::optional<double> value) {
        // For two holes the shown spacing must be above 0, not just non-negative; the dereference
        // is only reached after faulty has found a finite value.
        return faulty(value, negative) || (two && field == shownSpacing && *value <= 0);
    };
    // Past its upper limit a value is refused too: a template 100 km tall fits in no room.
    const auto outOfRange = [](Field field, std::optional<double> value) {
        const std::optional<SupportValue> checked = TemplateEditorState::checkedValue(field);
        // Adds only the limits from templateValueRange; empty or non-finite values are already
        // caught by faulty.
        return checked && finite(value) && !templateValueRange(*checked).contains(*value);
    };
    // Indexed by Field, so the initialiser order must follow the enum from name to pipeDiameter.
    const std::array<bool, fieldCount> refused{
        trimmedName.isEmpty(),
        faulty(l, notPositive) || outOfRange(length, l),
        faulty(w, notPositive) || outOfRange(width, w),
        faulty(th, notPositive) || outOfRange(thickness, th),
        faulty(holes, [](double v) { return v < 0 || v > kMostHoles || v != std::floor(v); }),
        faulty(diameter, notPositive) || outOfRange(holeDiameter, diameter),
        spacingFault(spacingX, sx) || outOfRange(spacingX, sx),
        spacingFault(spacingY, sy) || outOfRange(spacingY, sy),
        faulty(height, [saddle](double v) { return saddle && v <= 0; })
            || (saddle && outOfRange(supportHeight, height)),
        faulty(pipe, [saddle](double v) { return saddle && v <= 0; })
            || (saddle && outOfRange(pipeDiameter, pipe)),
    };
    // Faults from the previous submission are dropped so the list names only what is wrong now.
    m_faults.clear();
    // The panel's order: the saddle's two fields come before the drilling pattern.
    for (const Field field : {name, length, width, thickness, supportHeight, pipeDiameter,
                              holeCount, holeDiameter, spacingX, spacingY}) {
        if (refused[field])
            m_faults.append(field);
    }
    if (!m_faults.isEmpty()) {
        m_errorText = validationText;
        return std::nullopt;
    }

    m_errorText.clear();
    SupportTemplate t;
    t.id = m_edited ? m_edited->id : newRecordId(QStringLiteral("template"));
    t.name = trimmedName;
    t.lengthMm = *l;
    t.widthMm = *w;
    t.thicknessMm = *th;
    // holes was checked to be whole and within 0 to kMostHoles, so the cast loses nothing.
    t.holeCount = int(*holes);
    t.holeDiameterMm = *diameter;
    t.spacingXmm = two && m_twoHolesVertical ? 0 : *sx;
    t.spacingYmm = two && !m_twoHolesVertical ? 0 : *sy;
    t.kind = m_kind;
    // A plate stores 0 for both saddle values whatever was typed.
    t.supportHeightMm = m_kind == SupportKind::pipeSaddle ? *height : 0;
    t.pipeDiameterMm = m_kind == SupportKind::pipeSaddle ? *pipe : 0;
    return t;
}

void TemplateEditorState::markUnchanged()
{
    m_startFields = m_fields;
    m_startKind = m_kind;
    m_startTwoHolesVertical = m_twoHolesVertical;
}

bool TemplateEditorState::changed() const
{
    // Compares texts, not values: "200" and "200.0" differ, but typing the starting text back
    // counts as unchanged.
    return m_fields != m_startFields || m_kind != m_startKind
           || m_twoHolesVertical != m_startTwoHolesVertical;
}

} // namespace tavolune
