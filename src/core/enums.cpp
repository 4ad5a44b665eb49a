#include "core/enums.h"

namespace tavolune {

const QList<MeasureUnit> &allMeasureUnits()
{
    static const QList<MeasureUnit> values{MeasureUnit::mm, MeasureUnit::cm, MeasureUnit::m,
                                           MeasureUnit::inch};
    return values;
}

const QList<OriginCorner> &allOriginCorners()
{
    static const QList<OriginCorner> values{OriginCorner::bottomLeft, OriginCorner::bottomRight,
                                            OriginCorner::topLeft, OriginCorner::topRight};
    return values;
}

const QList<MountSurface> &allMountSurfaces()
{
    static const QList<MountSurface> values{MountSurface::floor, MountSurface::ceiling,
                                            MountSurface::xMin,  MountSurface::xMax,
                                            MountSurface::yMin,  MountSurface::yMax};
    return values;
}

const QList<SupportKind> &allSupportKinds()
{
    static const QList<SupportKind> values{SupportKind::plate, SupportKind::pipeSaddle};
    return values;
}

const QList<PipeRouteMode> &allPipeRouteModes()
{
    static const QList<PipeRouteMode> values{PipeRouteMode::fortyFive, PipeRouteMode::ninety};
    return values;
}

const QList<TechnicalViewMode> &allTechnicalViewModes()
{
    static const QList<TechnicalViewMode> values{TechnicalViewMode::top, TechnicalViewMode::side,
                                                 TechnicalViewMode::perspective};
    return values;
}

QString storedName(MeasureUnit unit)
{
    switch (unit) {
    case MeasureUnit::mm:
        return QStringLiteral("mm");
    case MeasureUnit::cm:
        return QStringLiteral("cm");
    case MeasureUnit::m:
        return QStringLiteral("m");
    case MeasureUnit::inch:
        return QStringLiteral("inch");
    }
    return {};
}

QString storedName(OriginCorner corner)
{
    switch (corner) {
    case OriginCorner::bottomLeft:
        return QStringLiteral("bottomLeft");
    case OriginCorner::bottomRight:
        return QStringLiteral("bottomRight");
    case OriginCorner::topLeft:
        return QStringLiteral("topLeft");
    case OriginCorner::topRight:
        return QStringLiteral("topRight");
    }
    return {};
}

QString valueName(MountSurface surface)
{
    switch (surface) {
    case MountSurface::floor:
        return QStringLiteral("floor");
    case MountSurface::ceiling:
        return QStringLiteral("ceiling");
    case MountSurface::xMin:
        return QStringLiteral("xMin");
    case MountSurface::xMax:
        return QStringLiteral("xMax");
    case MountSurface::yMin:
        return QStringLiteral("yMin");
    case MountSurface::yMax:
        return QStringLiteral("yMax");
    }
    return {};
}

static QString deriveStoredName(const QString &valueName)
{
    // An underscore before every capital letter, then lower case: "xMin" gives "x_min".
    QString stored;
    stored.reserve(valueName.size() + 2);
    for (const QChar c : valueName) {
        if (c.isUpper())
            stored.append(QLatin1Char('_'));
        stored.append(c.toLower());
    }
    return stored;
}

QString storedName(MountSurface surface)
{
    static const QStringList names = [] {
        QStringList list;
        for (const MountSurface s : allMountSurfaces())
            list.append(deriveStoredName(valueName(s)));
        return list;
    }();
    return names.at(static_cast<int>(surface));
}

QString storedName(SupportKind kind)
{
    return kind == SupportKind::pipeSaddle ? QStringLiteral("pipe_saddle")
                                           : QStringLiteral("plate");
}

QString valueName(SupportKind kind)
{
    return kind == SupportKind::pipeSaddle ? QStringLiteral("pipeSaddle") : QStringLiteral("plate");
}

QString storedName(PipeRouteMode mode)
{
    return mode == PipeRouteMode::fortyFive ? QStringLiteral("fortyFive")
                                            : QStringLiteral("ninety");
}

QString valueName(TechnicalViewMode mode)
{
    switch (mode) {
    case TechnicalViewMode::top:
        return QStringLiteral("top");
    case TechnicalViewMode::side:
        return QStringLiteral("side");
    case TechnicalViewMode::perspective:
        return QStringLiteral("perspective");
    }
    return {};
}

template<typename E>
static std::optional<E> matchName(const QList<E> &values, QStringView name, QString (*nameOf)(E))
{
    for (const E value : values) {
        if (nameOf(value) == name)
            return value;
    }
    return std::nullopt;
}

std::optional<MeasureUnit> measureUnitFromName(QStringView name)
{
    return matchName<MeasureUnit>(allMeasureUnits(), name, storedName);
}

std::optional<OriginCorner> originCornerFromName(QStringView name)
{
    return matchName<OriginCorner>(allOriginCorners(), name, storedName);
}

std::optional<MountSurface> mountSurfaceFromStoredName(QStringView name)
{
    return matchName<MountSurface>(allMountSurfaces(), name, storedName);
}

std::optional<PipeRouteMode> pipeRouteModeFromName(QStringView name)
{
    return matchName<PipeRouteMode>(allPipeRouteModes(), name, storedName);
}

SupportKind supportKindFromStoredName(QStringView name)
{
    return name == u"pipe_saddle" ? SupportKind::pipeSaddle : SupportKind::plate;
}

bool isWall(MountSurface surface)
{
    return surface != MountSurface::floor && surface != MountSurface::ceiling;
}

} // namespace tavolune
