#include "services/report/report_fonts.h"

#include "core/errors.h"
#include "services/report/text_painter.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMutex>
#include <QTextLayout>

#include <algorithm>
#include <optional>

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

QMutex &fallbackMutex()
{
    static QMutex mutex;
    return mutex;
}

// The fallbacks of the last load: the same files for every report of a process.
QStringList &registeredFallbacks()
{
    static QStringList families;
    return families;
}

// A system font is read once per process, and only when it is there.
QString registerSystemFace(const QString &path)
{
    static QMutex mutex;
    static QHash<QString, QString> families; // by path; empty when unusable
    QMutexLocker locker(&mutex);
    const auto known = families.constFind(path);
    if (known != families.constEnd())
        return *known;
    QString family;
    if (QFile::exists(path)) {
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList names
            = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (!names.isEmpty())
            family = names.first();
    }
    families.insert(path, family);
    return family;
}

} // namespace

ReportFonts ReportFonts::load(const ReportFontPaths &paths)
{
    ReportFonts fonts;
    fonts.regularFamily = registerFace(paths.regular);
    fonts.boldFamily = registerFace(paths.bold);
    for (const QString &path : {paths.fallbackRegular, paths.fallbackBold}) {
        const QString family = registerFace(path);
        if (!fonts.fallbackFamilies.contains(family))
            fonts.fallbackFamilies.append(family);
    }
    for (const QString &path : paths.systemFallbacks) {
        const QString family = registerSystemFace(path);
        if (!family.isEmpty() && !fonts.fallbackFamilies.contains(family))
            fonts.fallbackFamilies.append(family);
    }
    QMutexLocker locker(&fallbackMutex());
    registeredFallbacks() = fonts.fallbackFamilies;
    return fonts;
}

QFont reportFont(const QString &family, bool bold)
{
    QStringList families{family};
    {
        QMutexLocker locker(&fallbackMutex());
        families.append(registeredFallbacks());
    }
    QFont font;
    font.setFamilies(families);
    font.setBold(bold);
    return font;
}

QString drawableText(const QString &text, const QFont &font)
{
    // Latin, with its extensions, is in Vera or DejaVu: most texts need no look-up at all.
    const auto plain = [](char32_t c) {
        return c < 0x250;
    };
    bool allPlain = true;
    for (const QChar c : text) {
        if (!plain(c.unicode())) {
            allPlain = false;
            break;
        }
    }
    if (allPlain)
        return text;

    static QMutex mutex;
    static QHash<char32_t, bool> drawable; // the fallbacks are the same for every face
    std::optional<QFontMetricsF> metrics;  // made on the first character not seen before
    QMutexLocker locker(&mutex);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        qsizetype length = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size()
            && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            length = 2;
        }
        bool ok = plain(c);
        if (!ok) {
            const auto known = drawable.constFind(c);
            if (known != drawable.constEnd()) {
                ok = *known;
            } else {
                if (!metrics)
                    metrics.emplace(font);
                ok = metrics->inFontUcs4(c);
                drawable.insert(c, ok);
            }
        }
        if (ok)
            out.append(QStringView(text).mid(i, length));
        else
            out.append(QChar(QChar::ReplacementCharacter));
        i += length - 1;
    }
    return out;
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
        e->font = reportFont(style.bold ? m_fonts.boldFamily : m_fonts.regularFamily, style.bold);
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
    Entry &e = entry(style);
    const auto known = e.widths.constFind(text);
    if (known != e.widths.constEnd())
        return *known;
    // Bounded, for a report of a hundred thousand different names.
    constexpr qsizetype kRemembered = 50000;
    if (e.widths.size() >= kRemembered)
        e.widths.clear();
    const double w = e.metrics->horizontalAdvance(drawableText(text, e.font)) / kPrecision;
    e.widths.insert(text, w);
    return w;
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
    Entry &e = entry(style);
    QString normalized = drawableText(text, e.font);
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    normalized.replace(QLatin1Char('\t'), QLatin1Char(' '));
    const QStringList paragraphs = normalized.split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        // Qt measures in 26.6 fixed point: a paragraph of a few hundred thousand characters
        // overflows it and would seem to fit. Long ones always go through the line breaker.
        constexpr qsizetype kMeasurable = 4096;
        if (paragraph.isEmpty()
            || (paragraph.size() <= kMeasurable && width(paragraph, style) <= maxWidth)) {
            lines.append(paragraph);
            continue;
        }
        // The line breaker slows down with the length of what it is given: a long paragraph
        // goes through in windows, each ending on its last line, which may be cut short by the
        // window and is laid out again at the start of the next.
        constexpr qsizetype kWindow = 4096;
        qsizetype start = 0;
        while (start < paragraph.size()) {
            const qsizetype end = std::min(paragraph.size(), start + kWindow);
            const bool lastWindow = end == paragraph.size();
            const QString window = paragraph.mid(start, end - start);
            QTextLayout layout(window, e.font, &m_device);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            QList<std::pair<int, int>> spans; // start and length within the window
            layout.beginLayout();
            for (;;) {
                QTextLine line = layout.createLine();
                if (!line.isValid())
                    break;
                line.setLineWidth(maxWidth * kPrecision);
                spans.append({line.textStart(), line.textLength()});
            }
            layout.endLayout();
            if (!lastWindow && spans.size() > 1)
                spans.removeLast();
            for (const auto &[from, length] : std::as_const(spans)) {
                QString piece = window.mid(from, length);
                // The break's own space stays at the end of the line it ends.
                while (piece.endsWith(QLatin1Char(' ')))
                    piece.chop(1);
                lines.append(piece);
            }
            start += spans.isEmpty() ? window.size() : spans.last().first + spans.last().second;
        }
    }
    return lines;
}

} // namespace tavolune::report
