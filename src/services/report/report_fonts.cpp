#include "services/report/report_fonts.h"

#include "core/errors.h"
#include "services/report/text_painter.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMutex>
#include <QTextLayout>

namespace tavolune::report {

namespace {

// Text is measured on a 1200 dpi device, as the PDF writer paints it: glyph advances are not
// rounded to whole pixels of a small size, and letter spacing (which Qt ignores at 72 dpi) counts.
constexpr int kDotsPerMeter = 47244;
constexpr double kPrecision = 1200.0 / 72.0;

QString registerFace(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StateError(QStringLiteral("Missing font asset: %1").arg(path));
    const QByteArray data = file.readAll();
    if (data.isEmpty())
        throw StateError(QStringLiteral("Missing font asset: %1").arg(path));
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw StateError(QStringLiteral("The report needs a graphical application for its fonts"));

    static QMutex mutex;
    static QHash<QByteArray, QString> families; // by content digest
    const QByteArray digest = QCryptographicHash::hash(data, QCryptographicHash::Sha1);
    QMutexLocker locker(&mutex);
    const auto known = families.constFind(digest);
    if (known != families.constEnd())
        return *known;
    const int id = QFontDatabase::addApplicationFontFromData(data);
    const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (names.isEmpty())
        throw StateError(QStringLiteral("Unusable font asset: %1").arg(path));
    families.insert(digest, names.first());
    return names.first();
}

} // namespace

ReportFonts ReportFonts::load(const ReportFontPaths &paths)
{
    ReportFonts fonts;
    fonts.regularFamily = registerFace(paths.regular);
    fonts.boldFamily = registerFace(paths.bold);
    return fonts;
}

TextMeasurer::TextMeasurer(const ReportFonts &fonts)
    : m_fonts(fonts)
    , m_device(1, 1, QImage::Format_ARGB32)
{
    m_device.setDotsPerMeterX(kDotsPerMeter);
    m_device.setDotsPerMeterY(kDotsPerMeter);
}

TextMeasurer::Entry &TextMeasurer::entry(const TextStyle &style)
{
    // A report uses a dozen styles: a short scan beats building a key for every measurement.
    for (const auto &e : m_entries) {
        if (e->size == style.size && e->bold == style.bold
            && e->letterSpacing == style.letterSpacing)
            return *e;
    }
    {
        auto e = std::make_shared<Entry>();
        e->size = style.size;
        e->bold = style.bold;
        e->letterSpacing = style.letterSpacing;
        e->font = QFont(style.bold ? m_fonts.boldFamily : m_fonts.regularFamily);
        e->font.setBold(style.bold);
        e->font.setHintingPreference(QFont::PreferNoHinting);
        e->font.setKerning(true);
        e->font.setPointSizeF(style.size);
        if (style.letterSpacing != 0)
            setLetterSpacing(e->font, &m_device, style.letterSpacing * kPrecision);
        e->metrics = std::make_unique<QFontMetricsF>(e->font, &m_device);
        m_entries.push_back(e);
    }
    return *m_entries.back();
}

double TextMeasurer::width(const QString &text, const TextStyle &style)
{
    return entry(style).metrics->horizontalAdvance(text) / kPrecision;
}

double TextMeasurer::ascent(const TextStyle &style)
{
    return entry(style).metrics->ascent() / kPrecision;
}

double TextMeasurer::lineHeight(const TextStyle &style)
{
    const QFontMetricsF &m = *entry(style).metrics;
    return (m.ascent() + m.descent()) / kPrecision;
}

QStringList TextMeasurer::wrap(const QString &text, const TextStyle &style, double maxWidth)
{
    QStringList lines;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    normalized.replace(QLatin1Char('\t'), QLatin1Char(' '));
    const QStringList paragraphs = normalized.split(QLatin1Char('\n'));
    Entry &e = entry(style);
    for (const QString &paragraph : paragraphs) {
        if (paragraph.isEmpty() || width(paragraph, style) <= maxWidth) {
            lines.append(paragraph);
            continue;
        }
        QTextLayout layout(paragraph, e.font, &m_device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(maxWidth * kPrecision);
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            // The break's own space stays at the end of the line it ends.
            while (piece.endsWith(QLatin1Char(' ')))
                piece.chop(1);
            lines.append(piece);
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace tavolune::report
