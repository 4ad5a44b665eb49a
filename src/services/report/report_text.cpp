/*
 * French defaults for the report's words, each delegating to the French ReportTexts, plus the
 * file-name base that every language shares.
 */
#include "services/report/report_text.h"

#include "core/room.h"
#include "core/support_text.h"
#include "services/report/report_texts.h"

#include <QRegularExpression>

namespace tavolune::report {

namespace {

const ReportTexts &french()
{
    return ReportTexts::of(ReportLanguage::french);
}

} // namespace

QString shortNumber(double value)
{
    return numberText(value);
}

QString surfaceName(MountSurface surface)
{
    return french().surfaceName(surface);
}

QString originCornerText(OriginCorner corner)
{
    return french().originCorner(corner);
}

QString dateText(const QDate &date)
{
    return french().date(date);
}

QString fileNameBase(const Room &room)
{
    return fileNameBase(room, french());
}

QString fileNameBase(const Room &room, const ReportTexts &texts)
{
    static const QRegularExpression others(QStringLiteral("[^a-zA-Z0-9_-]+"));
    QString base = room.name;
    base.replace(others, QStringLiteral("_"));
    if (base.isEmpty())
        base = texts("fileNameUnnamedRoom");
    return QStringLiteral("TavolunePlus_") + base;
}

QString reportFileName(const Room &room)
{
    return french().fileName(room);
}

} // namespace tavolune::report
