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
