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

// Where the report's two faces come from; tests point them elsewhere to prove a missing face
// fails the build.
struct ReportFontPaths
{
    QString regular = QStringLiteral(":/assets/fonts/Vera.ttf");
    QString bold = QStringLiteral(":/assets/fonts/VeraBd.ttf");
};

// The families of the report's regular and bold faces, registered with the application's font
// database. Needs a QGuiApplication.
struct ReportFonts
{
    QString regularFamily;
    QString boldFamily;

    // Reads both files (at every build, so a missing asset fails that build) and registers each
    // distinct file once per process. Throws StateError when a face cannot be read or used.
    static ReportFonts load(const ReportFontPaths &paths);
};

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
    };
    Entry &entry(const TextStyle &style);

    ReportFonts m_fonts;
    QImage m_device; // 1200 dpi, like the PDF writer
    std::vector<std::shared_ptr<Entry>> m_entries;
};

} // namespace tavolune::report
