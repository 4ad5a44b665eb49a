/*
 * Turns the per-enumeration name tables into lookups. Row i of a table names enum value i, so both
 * E(i) and table[size_t(value)] depend on the rows staying in declaration order. Each enumeration
 * gets one NameIndex, built on first use as a function-local static. It holds the values, the
 * stored spelling (the name as it stands, or underscored for mount surfaces and support kinds) and
 * the own name as QStrings. The public functions read these indexes by position, or search them by
 * exact match.
 */
#include "core/enums.h"

#include <array>
#include <span>
#include <string>
#include <vector>

namespace tavolune {

namespace {

constexpr EnumValueNames kMeasureUnits[]
    = {{"mm", {}, {}}, {"cm", {}, {}}, {"m", {}, {}}, {"inch", {}, {}}};
constexpr EnumValueNames kOriginCorners[] = {
    {"bottomLeft", u"Bottom left", u"Bas gauche"},
    {"bottomRight", u"Bottom right", u"Bas droite"},
    {"topLeft", u"Top left", u"Haut gauche"},
    {"topRight", u"Top right", u"Haut droite"},
};
// The report names the walls by the compass, whatever the interface language.
constexpr EnumValueNames kMountSurfaces[] = {
    {"floor", {}, u"Sol"},      {"ceiling", {}, u"Plafond"}, {"xMin", {}, u"Voile ouest"},
    {"xMax", {}, u"Voile est"}, {"yMin", {}, u"Voile sud"},  {"yMax", {}, u"Voile nord"},
};
constexpr EnumValueNames kSupportKinds[] = {{"plate", {}, {}}, {"pipeSaddle", {}, {}}};
constexpr EnumValueNames kPipeRouteModes[] = {{"fortyFive", {}, {}}, {"ninety", {}, {}}};
constexpr EnumValueNames kTechnicalViewModes[]
    = {{"top", {}, {}}, {"side", {}, {}}, {"perspective", {}, {}}};

// asNamed keeps the table's spelling. underscored turns camel case into the stored form, so
// "pipeSaddle" is stored as "pipe_saddle".
enum class Stored { asNamed, underscored };

// "xMin" gives "x_min": an underscore before every capital letter, then lower case.
std::string underscored(std::string_view name)
{
    std::string stored;
    // Only ASCII capitals are converted, since the names are ASCII. A leading capital would give a
    // leading underscore, but every table name starts in lower case.
    for (const char c : name) {
        if (c >= 'A' && c <= 'Z') {
            stored += '_';
            stored += char(c - 'A' + 'a');
        } else {
            stored += c;
        }
    }
    return stored;
}

// What one table gives, built once: the values in order and both spellings of each.
template<typename E>
struct NameIndex
{
    // rows views a static constexpr array, so it stays valid as long as the index does.
    NameIndex(std::span<const EnumValueNames> table, Stored rule)
        : rows(table)
    {
        for (size_t i = 0; i < rows.size(); ++i) {
            values.append(E(i));
            // The stored spelling is worked out once here, so later lookups only compare strings.
            const std::string stored = rule == Stored::underscored ? underscored(rows[i].name)
                                                                   : std::string(rows[i].name);
            storedUtf8.push_back(stored);
            storedNames.append(QString::fromLatin1(stored.data(), qsizetype(stored.size())));
            ownNames.append(
                QString::fromLatin1(rows[i].name.data(), qsizetype(rows[i].name.size())));
        }
    }

    std::optional<E> fromStored(QStringView name) const
    {
        // Exact, case-sensitive search of the stored spellings only, for example "xMin" or "X_MIN"
        // finds no surface, only "x_min" does; -1 gives nothing.
        const qsizetype at = storedNames.indexOf(name);
        return at < 0 ? std::nullopt : std::optional<E>(values.at(at));
    }

    std::optional<E> fromAny(std::string_view name) const
    {
        for (size_t i = 0; i < rows.size(); ++i) {
            // Each row is tested in both spellings, so for surfaces "xMin" and "x_min" both give
            // MountSurface::xMin; for asNamed tables the two spellings are equal.
            if (storedUtf8[i] == name || rows[i].name == name)
                return values.at(qsizetype(i));
        }
        return std::nullopt;
    }

    std::span<const EnumValueNames> rows;
    QList<E> values;
    QStringList ownNames;
    QStringList storedNames;
    std::vector<std::string> storedUtf8;
};

const NameIndex<MeasureUnit> &units()
{
    // Built on the first call, with thread-safe initialisation, and kept for the life of the
    // program, so the references handed out stay valid.
    static const NameIndex<MeasureUnit> index(kMeasureUnits, Stored::asNamed);
    return index;
}

const NameIndex<OriginCorner> &corners()
{
    static const NameIndex<OriginCorner> index(kOriginCorners, Stored::asNamed);
    return index;
}

const NameIndex<MountSurface> &surfaces()
{
    static const NameIndex<MountSurface> index(kMountSurfaces, Stored::underscored);
    return index;
}

const NameIndex<SupportKind> &kinds()
{
    static const NameIndex<SupportKind> index(kSupportKinds, Stored::underscored);
    return index;
}

const NameIndex<PipeRouteMode> &routeModes()
{
    static const NameIndex<PipeRouteMode> index(kPipeRouteModes, Stored::asNamed);
    return index;
}

const NameIndex<TechnicalViewMode> &viewModes()
{
    static const NameIndex<TechnicalViewMode> index(kTechnicalViewModes, Stored::asNamed);
    return index;
}

} // namespace

const QList<MeasureUnit> &allMeasureUnits()
{
    return units().values;
}

const QList<OriginCorner> &allOriginCorners()
{
    return corners().values;
}

const QList<MountSurface> &allMountSurfaces()
{
    return surfaces().values;
}

const QList<SupportKind> &allSupportKinds()
{
    return kinds().values;
}

const QList<PipeRouteMode> &allPipeRouteModes()
{
    return routeModes().values;
}

const QList<TechnicalViewMode> &allTechnicalViewModes()
{
    return viewModes().values;
}

const EnumValueNames &namesOf(MeasureUnit unit)
{
    // The enum value is the row index, so it must be one of the declared values.
    return kMeasureUnits[size_t(unit)];
}

const EnumValueNames &namesOf(OriginCorner corner)
{
    return kOriginCorners[size_t(corner)];
}

const EnumValueNames &namesOf(MountSurface surface)
{
    return kMountSurfaces[size_t(surface)];
}

const EnumValueNames &namesOf(SupportKind kind)
{
    return kSupportKinds[size_t(kind)];
}

const EnumValueNames &namesOf(PipeRouteMode mode)
{
    return kPipeRouteModes[size_t(mode)];
}

const EnumValueNames &namesOf(TechnicalViewMode mode)
{
    return kTechnicalViewModes[size_t(mode)];
}

QString storedName(MeasureUnit unit)
{
    return units().storedNames.at(qsizetype(unit));
}

QString storedName(OriginCorner corner)
{
    return corners().storedNames.at(qsizetype(corner));
}

QString storedName(MountSurface surface)
{
    return surfaces().storedNames.at(qsizetype(surface));
}

QString storedName(SupportKind kind)
{
    return kinds().storedNames.at(qsizetype(kind));
}

QString storedName(PipeRouteMode mode)
{
    return routeModes().storedNames.at(qsizetype(mode));
}

QString valueName(MountSurface surface)
{
    return surfaces().ownNames.at(qsizetype(surface));
}

QString valueName(SupportKind kind)
{
    return kinds().ownNames.at(qsizetype(kind));
}

QString valueName(TechnicalViewMode mode)
{
    return viewModes().ownNames.at(qsizetype(mode));
}

std::optional<MeasureUnit> measureUnitFromName(QStringView name)
{
    return units().fromStored(name);
}

std::optional<OriginCorner> originCornerFromName(QStringView name)
{
    return corners().fromStored(name);
}

std::optional<MountSurface> mountSurfaceFromStoredName(QStringView name)
{
    return surfaces().fromStored(name);
}

std::optional<PipeRouteMode> pipeRouteModeFromName(QStringView name)
{
    return routeModes().fromStored(name);
}

SupportKind supportKindFromStoredName(QStringView name)
{
    // An unknown name gives nothing, and nothing never equals pipeSaddle. So "plate", "",
    // "pipeSaddle" and any other text all become a plate; only "pipe_saddle" does not.
    return kinds().fromStored(name) == SupportKind::pipeSaddle ? SupportKind::pipeSaddle
                                                               : SupportKind::plate;
}

std::optional<MountSurface> mountSurfaceFromAnyName(std::string_view name)
{
    return surfaces().fromAny(name);
}

std::optional<SupportKind> supportKindFromAnyName(std::string_view name)
{
    return kinds().fromAny(name);
}

std::optional<OriginCorner> originCornerFromAnyName(std::string_view name)
{
    return corners().fromAny(name);
}

bool isWall(MountSurface surface)
{
    // The four x and y values count as walls.
    return surface != MountSurface::floor && surface != MountSurface::ceiling;
}

} // namespace tavolune
