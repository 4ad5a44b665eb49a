/*
 * Per-language report wording, read by key from a string table loaded once per language; enum
 * values map to keys, and the date, support count and file name are made by filling those strings.
 */
#include "services/report/report_texts.h"

#include "services/report/report_text.h"

namespace tavolune::report {

namespace {

const char *surfaceKey(MountSurface surface)
{
    switch (surface) {
    case MountSurface::floor:
        return "surfaceFloor";
    case MountSurface::ceiling:
        return "surfaceCeiling";
    case MountSurface::xMin:
        return "surfaceWestWall";
    case MountSurface::xMax:
        return "surfaceEastWall";
    case MountSurface::yMin:
        return "surfaceSouthWall";
    case MountSurface::yMax:
        return "surfaceNorthWall";
    }
    // Reached only by a value outside the listed cases, which falls back to the floor's key.
    return "surfaceFloor";
}

const char *cornerKey(OriginCorner corner)
{
    switch (corner) {
    case OriginCorner::bottomLeft:
        return "cornerBottomLeft";
    case OriginCorner::bottomRight:
        return "cornerBottomRight";
    case OriginCorner::topLeft:
        return "cornerTopLeft";
    case OriginCorner::topRight:
        return "cornerTopRight";
    }
    return "cornerBottomLeft";
}

} // namespace

const ReportTexts &ReportTexts::of(ReportLanguage language)
{
    // Each table is loaded once, on the first call, even when several threads call at once; any
    // language other than English gets the French one.
    static const ReportTexts french(ReportLanguage::french,
                                    Strings::load(QStringLiteral("report_fr")));
    static const ReportTexts english(ReportLanguage::english,
                                     Strings::load(QStringLiteral("report_en")));
    return language == ReportLanguage::english ? english : french;
}

ReportTexts::ReportTexts(ReportLanguage language, Strings table)
    : m_language(language)
    , m_table(std::move(table))
{}

QString ReportTexts::surfaceName(MountSurface surface) const
{
    return (*this)(surfaceKey(surface));
}

QString ReportTexts::originCorner(OriginCorner corner) const
{
    return (*this)(cornerKey(corner));
}

QString ReportTexts::date(const QDate &date) const
{
    return date.toString((*this)("dateFormat"));
}

QString ReportTexts::supportCount(qsizetype n) const
{
    // English takes the singular only for exactly 1, French for 0 and 1: a count of 0 uses
    // supportCountOne in French but supportCountOther in English.
    const bool one = m_language == ReportLanguage::english ? n == 1 : n < 2;
    return (*this)(one ? "supportCountOne" : "supportCountOther").arg(n);
}

QString ReportTexts::fileName(const Room &room) const
{
    return (*this)("fileName").arg(fileNameBase(room, *this));
}

} // namespace tavolune::report
