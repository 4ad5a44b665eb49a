#include "services/report/report_text.h"

#include "core/room.h"
#include "core/support_text.h"

#include <QRegularExpression>

namespace tavolune::report {

QString shortNumber(double value)
{
    return numberText(value);
}

QString surfaceName(MountSurface surface)
{
    switch (surface) {
    case MountSurface::floor:
        return QStringLiteral("Sol");
    case MountSurface::ceiling:
        return QStringLiteral("Plafond");
    case MountSurface::xMin:
        return QStringLiteral("Voile ouest");
    case MountSurface::xMax:
        return QStringLiteral("Voile est");
    case MountSurface::yMin:
        return QStringLiteral("Voile sud");
    case MountSurface::yMax:
        return QStringLiteral("Voile nord");
    }
    return QString();
}

QString originCornerText(OriginCorner corner)
{
    switch (corner) {
    case OriginCorner::bottomLeft:
        return QStringLiteral("coin bas gauche");
    case OriginCorner::bottomRight:
        return QStringLiteral("coin bas droite");
    case OriginCorner::topLeft:
        return QStringLiteral("coin haut gauche");
    case OriginCorner::topRight:
        return QStringLiteral("coin haut droite");
    }
    return QString();
}

QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString reportFileName(const Room &room)
{
    static const QRegularExpression others(QStringLiteral("[^a-zA-Z0-9_-]+"));
    QString base = room.name;
    base.replace(others, QStringLiteral("_"));
    if (base.isEmpty())
        base = QStringLiteral("Releve");
    return QStringLiteral("Rapport_TavolunePlus_") + base + QStringLiteral(".pdf");
}

} // namespace tavolune::report
