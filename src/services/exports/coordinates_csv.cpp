/*
 * Writes a room's supports as semicolon-separated CSV text in UTF-8 with a leading byte-order
 * mark. coordinatesCsv() builds a header row, then one record per support, converting each
 * position to survey coordinates. Numbers go through csvNumber() with the interface language's
 * decimal mark, and every field goes through csvField() for quoting. Unless exact texts are
 * requested, user texts are first passed through neutralisedText(). Surface and kind names come
 * from fixed English words, or from the report's names and French words for any other language.
 */
#include "services/exports/coordinates_csv.h"

#include "core/room.h"
#include "core/support_placement.h"
#include "l10n/strings.h"
#include "services/report/report_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavolune::exports {

namespace {

QString surfaceText(MountSurface surface, const Strings &strings)
{
    // Every language but English takes the report's surface names; English has its own fixed words
    // here.
    if (!strings.english())
        return report::surfaceName(surface);
    switch (surface) {
    case MountSurface::floor:
        return QStringLiteral("Floor");
    case MountSurface::ceiling:
        return QStringLiteral("Ceiling");
    case MountSurface::xMin:
        return QStringLiteral("West wall");
    case MountSurface::xMax:
        return QStringLiteral("East wall");
    case MountSurface::yMin:
        return QStringLiteral("South wall");
    case MountSurface::yMax:
        return QStringLiteral("North wall");
    }
    // Reached only for a value outside the listed surfaces, which then gives an empty field.
    return QString();
}

QString kindText(SupportKind kind, const Strings &strings)
{
    return kind == SupportKind::pipeSaddle ? strings.pick("Pipe saddle", "Berceau de tuyauterie")
                                           : strings.pick("Base plate", "Platine");
}

} // namespace

QString csvNumber(double value, QChar decimalMark)
{
    // NaN and infinities become an empty field rather than text such as "nan" or "inf".
    if (!std::isfinite(value))
        return QString();
    // Three decimals keep a micrometre, far below what a survey measures, and hide the binary
    // noise of a mirrored coordinate (6000 - 1234.4 is 4765.599999…).
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    QString out = QString::fromLatin1(text);
    // Example: 4765.599999 prints as 4765.600, and trimming zeros gives 4765.6; 12.000 loses its
    // zeros and then its point, giving 12.
    while (out.endsWith(QLatin1Char('0')))
        out.chop(1);
    if (out.endsWith(QLatin1Char('.')))
        out.chop(1);
    // A tiny negative value such as -0.0004 prints as -0.000 and is trimmed to -0, which is
    // written as 0.
    if (out == QLatin1String("-0"))
        out = QStringLiteral("0");
    // The mark is swapped only after trimming, since the trimming looks for '.'.
    out.replace(QLatin1Char('.'), decimalMark);
    return out;
}

QString csvField(const QString &text)
{
    const bool quote = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == u';' || c == u'"' || c == u'\n' || c == u'\r' || c == u'\t';
    });
    if (!quote)
        return text;
    QString escaped = text;
    // Inner quotes are doubled, so a"b is written as "a""b".
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString neutralisedText(const QString &text)
{
    if (text.isEmpty())
        return text;
    // Only the first character is checked; a formula sign later in the text is left alone.
    switch (text.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return QLatin1Char('\'') + text;
    default:
        return text;
    }
}

QByteArray coordinatesCsv(const Room &room, const QList<SupportPlacement> &supports,
                          const Strings &strings, CsvTexts texts)
{
    // The French decimal comma does not clash with the ';' field separator.
    const QChar mark = strings.english() ? QLatin1Char('.') : QLatin1Char(',');
    auto number = [mark](double v) {
        return csvNumber(v, mark);
    };
    // Only the user's texts: the numbers keep their sign, and our own words never start so.
    auto text = [texts](const QString &t) {
        return texts == CsvTexts::exact ? t : neutralisedText(t);
    };
    const QStringList headers = {
        QStringLiteral("ID"),
        QStringLiteral("Support"),
        QStringLiteral("Surface"),
        QStringLiteral("X"),
        QStringLiteral("Y"),
        QStringLiteral("Z"),
        QStringLiteral("Rotation"),
        strings.pick("Kind", "Type"),
        strings.pick("Model", "Modèle"),
        strings.pick("Plate length (mm)", "Longueur platine (mm)"),
        strings.pick("Plate width (mm)", "Largeur platine (mm)"),
        strings.pick("Plate thickness (mm)", "Épaisseur platine (mm)"),
        strings.pick("Holes", "Trous"),
        strings.pick("Hole diameter (mm)", "Ø trous (mm)"),
        strings.pick("Hole spacing H (mm)", "Entraxe H (mm)"),
        strings.pick("Hole spacing V (mm)", "Entraxe V (mm)"),
        strings.pick("Route order", "Ordre tuyauterie"),
        strings.pick("Notes", "Commentaire"),
    };
    QString out;
    // A rough guess of 160 characters per record, header included, so the string seldom has to
    // grow.
    out.reserve(160 * (supports.size() + 1));
    // U+FEFF becomes the UTF-8 byte-order mark once the text is converted at the end.
    out += QChar(0xFEFF);
    auto addRecord = [&out](const QStringList &fields) {
        for (int i = 0; i < fields.size(); ++i) {
            if (i > 0)
                out += QLatin1Char(';');
            out += csvField(fields[i]);
        }
        out += QStringLiteral("\r\n");
    };
    addRecord(headers);
    for (int i = 0; i < supports.size(); ++i) {
        const SupportPlacement &s = supports[i];
        // Placements hold room coordinates, and the room converts them to the survey frame that
        // the X and Y columns report; Z is written unchanged.
        const QPointF survey = room.toSurvey(s.xMm, s.yMm);
        // The ID is the 1-based position in the list, not a stored value. Route order is filled
        // only for pipe saddles and left empty otherwise.
        addRecord({
            QString::number(i + 1),
            text(s.label),
            surfaceText(s.surface, strings),
            number(survey.x()),
            number(survey.y()),
            number(s.zMm),
            number(s.rotationDeg),
            kindText(s.kind, strings),
            text(s.model),
            number(s.plateLengthMm),
            number(s.plateWidthMm),
            number(s.plateThicknessMm),
            QString::number(s.holeCount),
            number(s.holeDiameterMm),
            number(s.spacingXmm),
            number(s.spacingYmm),
            s.isPipeSaddle() ? QString::number(s.routeOrder) : QString(),
            text(s.notes),
        });
    }
    // Converted to UTF-8 only once, after the whole text is built.
    return out.toUtf8();
}

} // namespace tavolune::exports
