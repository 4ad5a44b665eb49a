#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tavolune::report {

// Where the report's faces come from; tests point them elsewhere to prove a missing face fails
// the build.
struct ReportFontPaths
{
    QString regular = QStringLiteral(":/assets/fonts/Vera.ttf");
    QString bold = QStringLiteral(":/assets/fonts/VeraBd.ttf");
    // What the user types may hold letters Vera lacks (Polish, Czech, Greek, Cyrillic, symbols):
    // DejaVu Sans, Vera's own extension, draws them and is embedded the same way.
    QString fallbackRegular = QStringLiteral(":/assets/fonts/DejaVuSans.ttf");
    QString fallbackBold = QStringLiteral(":/assets/fonts/DejaVuSans-Bold.ttf");
    // CJK and emoji fonts are 3 to 4 MB each: read from the system when installed rather than
    // carried in the library.
    QStringList systemFallbacks{
        QStringLiteral("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf"),
    };
};

// The families of the report's regular and bold faces, registered with the application's font
// database. Needs a QGuiApplication.
struct ReportFonts
{
    QString regularFamily;
    QString boldFamily;
    // Tried in order for a character the face lacks.
    QStringList fallbackFamilies;

    // Reads the embedded files (at every build, so a missing asset fails that build) and
    // registers each distinct file once per process; system fallbacks are registered once, when
    // present. Throws StateError when an embedded face cannot be read or used.
    static ReportFonts load(const ReportFontPaths &paths);
};

// A font of family (one of the report's faces) that draws what the face lacks with the
// fallbacks registered by the last ReportFonts::load, in their order.
QFont reportFont(const QString &family, bool bold);

// text with every character that no report font can draw replaced by U+FFFD, so that it shows as
// a mark instead of vanishing. The same text is measured and painted.
QString drawableText(const QString &text, const QFont &font);

// How a run of report text looks. Sizes and spacing in points.
struct TextStyle
{
    double size = 12;
    bool bold = false;
    QRgb color = 0xff000000;
    double letterSpacing = 0;

    bool operator==(const TextStyle &) const = default;
};

// Measures report text in points, independently of any output device, so that the layout is
// computed once and painted identically onto the PDF writer and a printer.
class TextMeasurer
{
public:
    explicit TextMeasurer(const ReportFonts &fonts);

    double width(const QString &text, const TextStyle &style);
    double ascent(const TextStyle &style);
    double lineHeight(const TextStyle &style);
    // Breaks text into lines no wider than maxWidth, at word boundaries where it can, anywhere
    // when a single word is too long; explicit line breaks are kept. Never loses a character.
    QStringList wrap(const QString &text, const TextStyle &style, double maxWidth);

private:
    struct Entry
    {
        double size = 0;
        bool bold = false;
        double letterSpacing = 0;
        QFont font;
        std::unique_ptr<QFontMetricsF> metrics;
        // Widths already measured: a report's cards and rows repeat the same few texts (a plate's
        // size, its holes, the units) hundreds of times, and each measure shapes the text anew.
        QHash<QString, double> widths;
    };
    Entry &entry(const TextStyle &style);

    ReportFonts m_fonts;
    QImage m_device; // 1200 dpi, like the PDF writer
    std::vector<std::shared_ptr<Entry>> m_entries;
};

} // namespace tavolune::report
