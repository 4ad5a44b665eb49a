#pragma once

#include "core/enums.h"
#include "core/surface_palette.h"
#include "services/report/figure_model.h"
#include "services/report/report_fonts.h"
#include "services/report/report_language.h"
#include "services/report/report_photos.h"

#include <QColor>
#include <QDate>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>

#include <memory>

namespace tavolune {

struct Project;
struct Room;
struct SupportPlacement;

namespace report {

// A4 portrait in points, and the report's margins.
struct PageGeometry
{
    static constexpr double kWidth = 595.28;
    static constexpr double kHeight = 841.89;
    static constexpr double kLeft = 38;
    static constexpr double kRight = 38;
    static constexpr double kTop = 42;
    static constexpr double kBottom = 44;
    static constexpr double contentWidth() { return kWidth - kLeft - kRight; }
};

struct PageText
{
    QPointF baseline; // start of the baseline
    QString text;
    TextStyle style;
};

struct PageBox
{
    QRectF rect;
    QColor fill;   // invalid: none
    QColor stroke; // invalid: none
    double strokeWidth = 0;
    double radius = 0;
};

struct PageFigure
{
    QRectF box;
    std::shared_ptr<const FigureModel> figure;
};

// What a region of a page holds, kept so that the pagination can be checked.
struct PlacedBlock
{
    enum class Kind { title, meta, roomBox, figure, heading, tableHeader, tableRow, card, photo };
    Kind kind = Kind::title;
    int supportNumber = 0; // table rows and cards
    int part = 0;          // a row or card split over pages: which piece, from 0
    int partCount = 1;
    QRectF rect;
};

struct ReportPage
{
    QList<PageBox> boxes;
    QList<PageFigure> figures;
    QList<PageText> texts;
    QList<PlacedBlock> blocks;
    // Which of the texts is the footer's page number: a document that gathers several reports
    // numbers their pages over the whole of it. -1 on a page without one.
    qsizetype pageNumberText = -1;
    QList<PageImage> images;

    void translate(double dy);
    void append(const ReportPage &other);
};

// The whole report laid out in points: every page with every text, box and figure in place,
// header and footer included. One painting routine turns it into PDF pages or printed pages.
struct ReportLayout
{
    ReportFonts fonts;
    // The document's own description, in its information dictionary and its XMP metadata.
    QString title;
    QString author;
    QString subject;  // the project's reference and site
    QString keywords; // comma-separated
    QString language; // "fr", "en": the language the document is written in
    QList<ReportPage> pages;
    double bodyTop = 0;    // below the header rule
    double contentTop = 0; // where every page's content starts, a little under the rule
    double bodyBottom = 0; // above the footer rule
};

struct ReportInput
{
    SurfacePalette palette;
    PipeRouteMode mode = PipeRouteMode::ninety;
    const Project *project = nullptr;
    const Room *room = nullptr;
    const QList<SupportPlacement> *supports = nullptr;
    QDate today;
    // Every text of the report, headings, names, dates and metadata alike, is in this language.
    ReportLanguage language = ReportLanguage::french;
    // A crowded figure gets detail sheets after it; without, each figure is its overview alone.
    bool detailSheets = true;
    // The appendix's photos, in report order; none: no appendix.
    QList<ReportPhoto> photos;
};

ReportLayout layoutReport(const ReportInput &input, const ReportFonts &fonts);

} // namespace report
} // namespace tavolune
