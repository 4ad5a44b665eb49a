#include "services/report/report_text.h"

#include "core/room.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdio>

namespace tavolune::report {

QString shortNumber(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == std::trunc(value) && std::abs(value) < 9e15)
        return QString::number(static_cast<qint64>(value));
    // Ties are only the values whose tenfold is exactly a half (250.25); those go away from
    // zero. Anything else rounds by its exact binary value: 1234.05 is stored just below the
    // half and gives 1234.0.
    const double tenfold = value * 10;
    const bool exactProduct = std::fma(value, 10, -tenfold) == 0;
    if (exactProduct && std::abs(tenfold - std::trunc(tenfold)) == 0.5)
        return QString::number(std::round(tenfold) / 10, 'f', 1);
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    return QString::fromLatin1(text);
}

QString surfaceName(MountSurface surface)
{
    return namesOf(surface).french.toString();
}

QString originCornerText(OriginCorner corner)
{
    // The selector's "Bas gauche" in a sentence: "coin bas gauche".
    return QStringLiteral("coin ") + namesOf(corner).french.toString().toLower();
}

QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString fileNameBase(const Room &room)
{
    static const QRegularExpression others(QStringLiteral("[^a-zA-Z0-9_-]+"));
    QString base = room.name;
    base.replace(others, QStringLiteral("_"));
    if (base.isEmpty())
        base = QStringLiteral("Releve");
    return QStringLiteral("TavolunePlus_") + base;
}

QString reportFileName(const Room &room)
{
    return QStringLiteral("Rapport_") + fileNameBase(room) + QStringLiteral(".pdf");
}

} // namespace tavolune::report
