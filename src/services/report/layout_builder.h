#pragma once

// The report's layout builder, shared by the files that lay out its parts; not for use outside
// the report.

#include "services/report/figure_details.h"
#include "services/report/report_layout.h"
#include "services/report/report_texts.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace tavolune {

struct SupportPlacement;

namespace report::layout {

inline constexpr QRgb kBlack = 0xff000000;
inline constexpr QRgb kWhite = 0xffffffff;
inline constexpr QRgb kSecondary = 0xff455a64;
inline constexpr QRgb kMetaLabel = 0xff546e7a;
inline constexpr QRgb kDark = 0xff37474f; // origin sentence, table header background
inline constexpr QRgb kRoomBox = 0xffeceff1;
inline constexpr QRgb kHeaderRule = 0xff90a4ae;
inline constexpr QRgb kRule = 0xffb0bec5; // footer rule, table row lines, card frames

inline constexpr double kLeft = PageGeometry::kLeft;
inline constexpr double kRight = PageGeometry::kWidth - PageGeometry::kRight;
inline constexpr double kContentWidth = PageGeometry::contentWidth();
// Between the header rule and the first block of every page.
inline constexpr double kGapUnderHeader = 18;

enum class Align { left, centre, right };

inline TextStyle style(double size, bool bold = false, QRgb color = kBlack, double spacing = 0)
{
    return TextStyle{size, bold, color, spacing};
}

// The header's "RAPPORT D'IMPLANTATION": small capitals, spaced apart. Text extractors (poppler,
// and the search of most viewers) start a new word where the gap between two letters passes a
// tenth of the font size, so the spacing stays under that with room for kerning: 0.6 pt at 9 pt
// still reads as spaced capitals, and the heading is found as words.
inline TextStyle headerKindStyle()
{
    return style(9, false, kSecondary, 0.6);
}

// A block being built: items relative to its own top, with its height.
struct Fragment
{
    ReportPage items;
    double height = 0;
    double trailing = 0; // space below that belongs to no block and may fall off the page
};

// One line of a block that may run over pages, with the space above it within its block.
struct FlowLine
{
    QString text;
    TextStyle style;
    double gapBefore = 0;
};

inline constexpr double kCellPadX = 5;
inline constexpr double kCellPadY = 6;
inline constexpr double kCardPad = 10;
inline constexpr double kCardGapBelow = 12;
// The thumbnails under a card's text: slots of 4:3, a little taller than six body lines.
inline constexpr double kCardPhotoWidth = 76;
inline constexpr double kCardPhotoHeight = 57;
inline constexpr double kCardPhotoGap = 6;

// A stored picture's size read from its header, without decoding it (report_photos.cpp).
QSizeF storedPictureSize(const QByteArray &jpeg);

class LayoutBuilder
{
public:
    LayoutBuilder(const ReportInput &input, const ReportFonts &fonts);

    ReportLayout build();

private:
    // Text lines stacked from top; returns the height used.
    double addLines(ReportPage &page, const QStringList &lines, const TextStyle &s, double x,
                    double top, double width, Align align, double gap = 0);
    double addText(ReportPage &page, const QString &text, const TextStyle &s, double x, double top,
                   double width, Align align = Align::left)
    {
        return addLines(page, m_measure.wrap(text, s, width), s, x, top, width, align);
    }
    void fill(ReportPage &page, const QRectF &rect, QRgb color, double radius = 0)
    {
        page.boxes.append(PageBox{rect, QColor::fromRgba(color), QColor(), 0, radius});
    }

    // Flow over the pages.
    ReportPage &page() { return m_out.pages.last(); }
    double remaining() const { return m_bodyBottom - m_y; }
    bool atPageTop() const { return m_y <= m_contentTop + 1e-6; }
    // The height a block may take on a page of its own.
    double pageRoom() const { return m_bodyBottom - m_contentTop; }
    void newPage();
    void space(double h) { m_y = std::min(m_y + h, m_bodyBottom); }
    void place(const Fragment &fragment, PlacedBlock::Kind kind, int number = 0, int part = 0,
               int partCount = 1);
    void placeWhole(const Fragment &fragment, PlacedBlock::Kind kind, int number = 0);

    void measureFrame();
    void addHeader(ReportPage &page);
    void addFooters();

    // Cuts a stream of lines into pieces: the first fits firstSpace, the others nextSpace; each
    // piece after the first opens with continuation when there is one.
    QList<QList<FlowLine>> cutLines(const QList<FlowLine> &lines, double firstSpace,
                                    double nextSpace, const std::optional<FlowLine> &continuation);
    // Places lines from the current position on, over as many pages as they need; above is the
    // space over the first piece, below the space under the last.
    void placeOverPages(const QList<FlowLine> &lines, double above, double below,
                        PlacedBlock::Kind kind);

    void titleBlock();
    void metaRow();
    void roomBox();
    Fragment heading(const QString &text);
    void figureBlock(const QString &title, std::shared_ptr<const FigureModel> figure,
                     double boxHeight, const QString &count, const QString &caption);
    // A figure's overview, then its detail sheets when it is crowded.
    void figureWithDetails(const QString &title, const FigureScene &scene, double boxHeight,
                           const DetailOptions &options, const DetailDecoration &decorate);

    struct TableColumns
    {
        QList<double> widths;
        QList<Align> cellAlign;
        QList<Align> headerAlign;
    };
    static TableColumns tableColumns();
    // One row as pieces of at most maxLines lines each, every column cut at the same lines.
    QList<Fragment> rowFragments(const TableColumns &table, const QStringList &cells,
                                 const TextStyle &s, const QList<Align> &align, QRgb background,
                                 int maxLines);
    QStringList tableCells(int index) const;
    void placeTable(const Fragment &title, const Fragment &header,
                    const QList<QList<Fragment>> &rows);
    void table();

    void cards();
    QStringList cardBody(const SupportPlacement &s) const;
    QList<FlowLine> cardLines(int index);
    // A framed piece of a card: its lines, then the row of photos when there are some.
    Fragment cardPiece(const QList<FlowLine> &lines, const CardPhotos &photos = {});
    // The row of thumbnails under a card's text, from top, its height returned.
    double cardPhotoRow(ReportPage &items, const CardPhotos &photos, double top);
    void card(int index);

    void photoAppendix(); // report_photos.cpp

    const ReportInput &m_in;
    const ReportTexts &m_texts;
    TextMeasurer m_measure;
    ReportLayout m_out;
    double m_bodyTop = 0;
    double m_contentTop = 0; // m_bodyTop and the gap under the header, on every page
    double m_bodyBottom = 0;
    double m_y = 0;
    int m_nextDetail = 0; // detail sheets are named on from "A" over the whole report
    QHash<int, CardPhotos> m_cardPhotos; // by support number
};

} // namespace report::layout
} // namespace tavolune
