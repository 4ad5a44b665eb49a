/*
 * Lays out one room's report as pages of positioned texts, boxes, figures and images in points,
 * ready for any painter. LayoutBuilder keeps a running cursor m_y on the last page. build measures
 * the header and footer frame first, then adds blocks in a fixed order; each block is built as a
 * Fragment whose coordinates start at its own top, and is shifted down to m_y when placed.
 * placeWhole moves a block to a fresh page when it does not fit, while placeOverPages cuts a block
 * too tall for one page between its lines. Footers come last, because each one shows the final
 * page count.
 */
#include "services/report/report_layout.h"

#include "core/project.h"
#include "core/room.h"
#include "core/support_placement.h"
#include "core/support_validation.h"
#include "services/report/figure_scene.h"
#include "services/report/layout_builder.h"
#include "services/report/perspective_figure.h"
#include "services/report/plan_figure.h"
#include "services/report/report_text.h"

#include <algorithm>
#include <optional>

namespace tavolune::report {

namespace layout {

// Fills the document's description. The subject joins the trimmed reference and site with a middle
// dot and skips whichever is blank. The keywords start with the brand and the localized keyword.
LayoutBuilder::LayoutBuilder(const ReportInput &input, const ReportFonts &fonts)
    : m_in(input)
    , m_texts(ReportTexts::of(input.language))
    , m_measure(fonts)
{
    m_out.fonts = fonts;
    m_out.title = m_texts("title").arg(input.room->name);
    m_out.language = m_texts.code();
    m_out.author = input.project->author;
    const Project &project = *input.project;
    QStringList subject;
    if (!project.reference.trimmed().isEmpty())
        subject.append(project.reference.trimmed());
    if (!project.site.trimmed().isEmpty())
        subject.append(project.site.trimmed());
    m_out.subject = subject.join(QStringLiteral(" · "));
    // A search for any of them finds the report, whichever of the project's names one remembers.
    QStringList keywords{QStringLiteral("Tavolune+"), m_texts("keyword")};
    // Example: a site "Lyon, 3e" becomes the keyword "Lyon 3e", because simplified() also
    // collapses the doubled space. A blank name, or one already listed, adds nothing.
    for (const QString &k : {project.name, input.room->name, project.reference, project.site}) {
        // A comma inside a name would split it into two keywords.
        const QString word = QString(k).replace(QLatin1Char(','), QLatin1Char(' ')).simplified();
        if (!word.isEmpty() && !keywords.contains(word))
            keywords.append(word);
    }
    m_out.keywords = keywords.join(QStringLiteral(", "));
}

// Stacks lines downward from top, each one lineHeight tall, with gap between neighbours, and
// returns the height used: three lines of 10 pt with a 2 pt gap give 34. Each text is placed at
// its baseline, top plus ascent. width only matters for centred or right-aligned lines.
double LayoutBuilder::addLines(ReportPage &page, const QStringList &lines, const TextStyle &s,
                               double x, double top, double width, Align align, double gap)
{
    const double ascent = m_measure.ascent(s);
    const double lineHeight = m_measure.lineHeight(s);
    double y = top;
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            y += gap;
        double left = x;
        if (align != Align::left) {
            const double w = m_measure.width(lines[i], s);
            left = align == Align::centre ? x + (width - w) / 2 : x + width - w;
        }
        // An empty line still takes its height but adds no text, so blank lines in the input keep
        // their spacing.
        if (!lines[i].isEmpty())
            page.texts.append(PageText{QPointF(left, y + ascent), lines[i], s});
        y += lineHeight;
    }
    return y - top;
}

// Derives the body area from the fonts. The header line is the taller of the brand style and the
// kind style, followed by 12 pt and a 1 pt rule. The footer is a 1 pt rule, 8 pt, then one 8 pt
// line. Must run before the first newPage, which reads m_contentTop and draws a header that reads
// m_bodyTop.
void LayoutBuilder::measureFrame()
{
    const double headerLine
        = std::max(m_measure.lineHeight(style(18, true)), m_measure.lineHeight(headerKindStyle()));
    // Example: a 22 pt header line gives 42 + 22 + 12 + 1 = 77.
    m_bodyTop = PageGeometry::kTop + headerLine + 12 + 1;
    // The first page opens with 18 pt under the header rule; continued pages keep the same gap,
    // or a heading or a card frame would touch the rule.
    m_contentTop = m_bodyTop + kGapUnderHeader;
    const double footerHeight = 1 + 8 + m_measure.lineHeight(style(8));
    m_bodyBottom = PageGeometry::kHeight - PageGeometry::kBottom - footerHeight;
    m_out.bodyTop = m_bodyTop;
    m_out.contentTop = m_contentTop;
    m_out.bodyBottom = m_bodyBottom;
}

void LayoutBuilder::addHeader(ReportPage &p)
{
    const TextStyle brand = style(18, true);
    const TextStyle kind = headerKindStyle();
    const double baseline = PageGeometry::kTop + m_measure.ascent(brand);
    p.texts.append(PageText{QPointF(kLeft, baseline), QStringLiteral("Tavolune+"), brand});
    const QString right = m_texts("headerKind");
    // Letter spacing also follows the last letter; the right edge is the letter's own.
    const double w = m_measure.width(right, kind) - kind.letterSpacing;
    p.texts.append(PageText{QPointF(kRight - w, baseline), right, kind});
    // The rule fills the last point above m_bodyTop, so nothing that starts at m_bodyTop overlaps
    // it.
    const double ruleTop = m_bodyTop - 1;
    fill(p, QRectF(kLeft, ruleTop, kContentWidth, 1), kHeaderRule);
}

// Must run after every page exists, because each page shows its number out of the final count. The
// footer rule sits at m_bodyBottom, and the text 9 pt below it.
void LayoutBuilder::addFooters()
{
    const TextStyle s = style(8);
    const int count = int(m_out.pages.size());
    for (int i = 0; i < count; ++i) {
        ReportPage &p = m_out.pages[i];
        fill(p, QRectF(kLeft, m_bodyBottom, kContentWidth, 1), kRule);
        const double baseline = m_bodyBottom + 1 + 8 + m_measure.ascent(s);
        p.texts.append(PageText{QPointF(kLeft, baseline), m_texts("footer"), s});
        const QString number
            = m_texts("pageNumber").arg(QString::number(i + 1), QString::number(count));
        // Taken before the append, so the index points at the number's own text, which a gathering
        // document can rewrite.
        p.pageNumberText = p.texts.size();
        p.texts.append(PageText{QPointF(kRight - m_measure.width(number, s), baseline), number, s});
    }
}

// Each page opens with its header, and the cursor restarts at m_contentTop.
void LayoutBuilder::newPage()
{
    m_out.pages.append(ReportPage());
    addHeader(page());
    m_y = m_contentTop;
}

// Places a fragment with no fitting check: the callers decide beforehand whether a new page is
// needed. The recorded block rect leaves out the trailing space, so a pagination check sees only
// the visible extent, while the cursor still advances by the full height.
void LayoutBuilder::place(const Fragment &fragment, PlacedBlock::Kind kind, int number, int part,
                          int partCount)
{
    // A copy, so the same fragment can be placed again; the table header is placed once per page.
    ReportPage items = fragment.items;
    items.translate(m_y);
    items.blocks.append(
        PlacedBlock{kind, number, part, partCount,
                    QRectF(kLeft, m_y, kContentWidth, fragment.height - fragment.trailing)});
    page().append(items);
    m_y += fragment.height;
}

// A fragment taller than the space left is placed anyway when the cursor is already at a page's
// top, because a fresh page would give no more room.
void LayoutBuilder::placeWhole(const Fragment &fragment, PlacedBlock::Kind kind, int number)
{
    if (fragment.height > remaining() && !atPageTop())
        newPage();
    place(fragment, kind, number);
}

void LayoutBuilder::titleBlock()
{
    constexpr double kAbove = 0; // the page's own gap under the header is the 18 pt above
    constexpr double kBelow = 18;
    const TextStyle roomStyle = style(24, true);
    const TextStyle projectStyle = style(13, false, kSecondary);
    const QStringList roomLines = m_measure.wrap(m_in.room->name, roomStyle, kContentWidth);
    const QStringList projectLines
        = m_measure.wrap(m_in.project->name, projectStyle, kContentWidth);
    Fragment f;
    double y = kAbove;
    y += addLines(f.items, roomLines, roomStyle, kLeft, y, kContentWidth, Align::left);
    y += 5;
    y += addLines(f.items, projectLines, projectStyle, kLeft, y, kContentWidth, Align::left);
    f.height = y + kBelow;
    // Only a block that fits within pageRoom() goes whole. placeWhole still starts a new page when
    // the block does not fit in the space left.
    if (f.height <= pageRoom()) {
        placeWhole(f, PlacedBlock::Kind::title);
        return;
    }

    // A name longer than a page (a pasted document, a megabyte of text) goes on over the next
    // pages, cut between its lines, rather than running off the first one.
    QList<FlowLine> lines;
    for (const QString &t : roomLines)
        lines.append({t, roomStyle, 0});
    // The project's first line carries the same 5 pt gap that separates it from the room name in
    // the single-block layout.
    for (int i = 0; i < projectLines.size(); ++i)
        lines.append({projectLines[i], projectStyle, i == 0 ? 5.0 : 0.0});
    placeOverPages(lines, kAbove, kBelow, PlacedBlock::Kind::title);
}

// The first piece must fit in the space left less above; later pieces get a full pageRoom(), each
// on a new page. Only the first piece opens with above, and only the last carries below, as
// trailing space so its block rect leaves it out. Within a piece, the first line's gapBefore is
// dropped.
void LayoutBuilder::placeOverPages(const QList<FlowLine> &lines, double above, double below,
                                   PlacedBlock::Kind kind)
{
    const QList<QList<FlowLine>> pieces
        = cutLines(lines, remaining() - above, pageRoom(), std::nullopt);
    for (int part = 0; part < pieces.size(); ++part) {
        if (part > 0)
            newPage();
        Fragment piece;
        double top = part == 0 ? above : 0;
        for (int i = 0; i < pieces[part].size(); ++i) {
            const FlowLine &line = pieces[part][i];
            top += i == 0 ? 0 : line.gapBefore;
            top += addLines(piece.items, {line.text}, line.style, kLeft, top, kContentWidth,
                            Align::left);
        }
        const bool last = part + 1 == pieces.size();
        piece.trailing = last ? below : 0;
        piece.height = top + piece.trailing;
        place(piece, kind, 0, part, int(pieces.size()));
        // The last piece's trailing space may run past the body; the clamp leaves the cursor at
        // the body's bottom rather than below it.
        m_y = std::min(m_y, m_bodyBottom);
    }
}

void LayoutBuilder::metaRow()
{
    const Project &project = *m_in.project;
    // Empty reference, site or author show as "-"; the revision and date are shown as they come.
    auto orDash = [](const QString &value) {
        return value.isEmpty() ? QStringLiteral("-") : value;
    };
    const QList<std::pair<QString, QString>> cells = {
        {m_texts("metaReference"), orDash(project.reference)},
        {m_texts("metaSite"), orDash(project.site)},
        {m_texts("metaAuthor"), orDash(project.author)},
        {m_texts("metaRevision"), project.revision},
        {m_texts("metaDate"), m_texts.date(m_in.today)},
    };
    constexpr double kCell = 115;
    constexpr double kGap = 24;
    // n cells of 115 pt need n−1 gaps of 24, so n fits while n·139 ≤ width + 24. For a content
    // width of 519.28 that gives 543.28 / 139 = 3.9, so 3 per row, and the five cells take two
    // rows of 3 and 2.
    const int perLine = std::max(1, int((kContentWidth + kGap) / (kCell + kGap)));
    const TextStyle label = style(7, false, kMetaLabel, 0.6);
    const TextStyle value = style(10);

    Fragment f;
    double top = 0;
    for (int start = 0; start < cells.size(); start += perLine) {
        if (start > 0)
            top += 8;
        double rowHeight = 0;
        for (int i = start; i < std::min<int>(start + perLine, cells.size()); ++i) {
            const double x = kLeft + (i - start) * (kCell + kGap);
            double h = addText(f.items, cells[i].first.toUpper(), label, x, top, kCell);
            h += 3;
            h += addText(f.items, cells[i].second, value, x, top + h, kCell);
            rowHeight = std::max(rowHeight, h);
        }
        top += rowHeight;
    }
    f.height = top;
    placeWhole(f, PlacedBlock::Kind::meta);
}

void LayoutBuilder::roomBox()
{
    const Room &room = *m_in.room;
    constexpr double kPad = 12;
    const double inner = kContentWidth - 2 * kPad;
    // With swapXY the width is printed first, so the dimensions follow the swapped axes named in
    // the origin sentence.
    const double first = room.swapXY ? room.widthMm : room.lengthMm;
    const double second = room.swapXY ? room.lengthMm : room.widthMm;
    const QString sentence = m_texts("originSentence")
                                 .arg(m_texts.originCorner(room.originCorner),
                                      room.swapXY ? m_texts("axesSwapped") : QString());

    Fragment f;
    double y = kPad;
    y += addText(f.items, m_texts("roomDimensions"), style(12, true), kLeft + kPad, y, inner);
    y += 5;
    y += addText(f.items,
                 m_texts("roomSize")
                     .arg(shortNumber(first), shortNumber(second), shortNumber(room.heightMm)),
                 style(12), kLeft + kPad, y, inner);
    y += 5;
    y += addText(f.items, sentence, style(9, false, kDark), kLeft + kPad, y, inner);
    f.height = y + kPad;
    // The grey background's height is known only after the texts are laid out, so it is added
    // last, at the front of the box list.
    f.items.boxes.prepend(PageBox{QRectF(kLeft, 0, kContentWidth, f.height),
                                  QColor::fromRgba(kRoomBox), QColor(), 0, 0});
    placeWhole(f, PlacedBlock::Kind::roomBox);
}

// Returned unplaced, so callers can keep it with whatever follows it, as the table does; 10 pt of
// space follows the text.
Fragment LayoutBuilder::heading(const QString &text)
{
    Fragment f;
    f.height = addText(f.items, text, style(15, true), kLeft, 0, kContentWidth) + 10;
    return f;
}

void LayoutBuilder::figureBlock(const QString &title, std::shared_ptr<const FigureModel> figure,
                                double boxHeight, const QString &countText, const QString &caption)
{
    Fragment f = heading(title);
    double y = f.height;

    // Legend bar: one swatch per surface colour, the support count at the right end.
    const TextStyle label = style(8);
    const TextStyle count = style(9, false, kSecondary);
    // The bar is as tall as the tallest of the 9 pt swatch and the two line heights; each item is
    // centred vertically within it.
    const double barHeight
        = std::max({9.0, m_measure.lineHeight(label), m_measure.lineHeight(count)});
    const QList<std::pair<quint32, QString>> swatches = {
        {m_in.palette.floor, m_texts("legendFloor")},
        {m_in.palette.wall, m_texts("legendWall")},
        {m_in.palette.ceiling, m_texts("legendCeiling")},
    };
    double x = kLeft;
    for (int i = 0; i < swatches.size(); ++i) {
        if (i > 0)
            x += 18;
        fill(f.items, QRectF(x, y + (barHeight - 9) / 2, 9, 9), swatches[i].first, 2);
        x += 9 + 5;
        const double labelTop = y + (barHeight - m_measure.lineHeight(label)) / 2;
        // Width 0 is harmless, because a left-aligned line never reads it; x then moves past the
        // label for the next swatch.
        addLines(f.items, {swatches[i].second}, label, x, labelTop, 0, Align::left);
        x += m_measure.width(swatches[i].second, label);
    }
    // The support count is right-aligned across the whole content width, on the same bar.
    addLines(f.items, {countText}, count, kLeft, y + (barHeight - m_measure.lineHeight(count)) / 2,
             kContentWidth, Align::right);
    y += barHeight + 12;

    const double boxWidth = 500;
    // The figure box is 500 pt wide and centred in the content width; boxHeight comes from the
    // caller, or from the sheet's own figure for detail sheets.
    const QRectF box(kLeft + (kContentWidth - boxWidth) / 2, y, boxWidth, boxHeight);
    f.items.figures.append(PageFigure{box, std::move(figure)});
    y += boxHeight + 8;
    y += addText(f.items, caption, style(8, false, kSecondary), kLeft, y, kContentWidth);
    f.height = y;
    // A figure block has a fixed height well under a page; it only ever moves whole.
    placeWhole(f, PlacedBlock::Kind::figure);
}

// With detail sheets off, the overview comes from composeOverview. With them on, if detailFigures
// returns no sheets, one block uses the plain caption. Otherwise the overview's caption names the
// sheets: one, two, or a range from first to last. One block then follows per sheet, counting only
// that sheet's supports.
void LayoutBuilder::figureWithDetails(const QString &title, const FigureScene &scene,
                                      double boxHeight, const DetailOptions &options,
                                      const DetailDecoration &decorate)
{
    const QString caption = m_texts("figureCaption");
    const QString count = m_texts.supportCount(m_in.supports->size());
    if (!m_in.detailSheets) {
        figureBlock(title, std::make_shared<FigureModel>(composeOverview(scene)), boxHeight, count,
                    caption);
        return;
    }
    // Lets the detail code measure its labels in the report's own fonts, at any size in the
    // default style.
    const TextWidth width = [this](const QString &text, double size) {
        return m_measure.width(text, style(size));
    };
    FigureDetails details = detailFigures(scene, width, options, m_nextDetail, decorate);
    if (details.sheets.isEmpty()) {
        figureBlock(title, std::make_shared<FigureModel>(std::move(details.overview)), boxHeight,
                    count, caption);
        return;
    }
    const QString first = details.sheets.first().name;
    const QString last = details.sheets.last().name;
    const qsizetype n = details.sheets.size();
    const QString overviewCaption = n == 1   ? m_texts("crowdedCaptionOne").arg(first)
                                    : n == 2 ? m_texts("crowdedCaptionTwo").arg(first, last)
                                             : m_texts("crowdedCaptionRange").arg(first, last);
    figureBlock(title, std::make_shared<FigureModel>(std::move(details.overview)), boxHeight, count,
                overviewCaption);
    for (DetailSheet &sheet : details.sheets) {
        // Read before the call, because the same call moves sheet.figure, and argument evaluation
        // order is unspecified.
        const double height = sheet.figure.height;
        figureBlock(
            m_texts("detailTitle").arg(title, sheet.name),
            std::make_shared<FigureModel>(std::move(sheet.figure)), height,
            m_texts("detailCount").arg(sheet.name, m_texts.supportCount(sheet.supports.size())),
            m_texts("detailCaption").arg(sheet.name));
    }
}

ReportLayout LayoutBuilder::build()
{
    // The frame must be measured before the first page is opened.
    measureFrame();
    newPage();
    titleBlock();
    metaRow();
    space(18);
    roomBox();
    space(22);
    const Room &room = *m_in.room;
    // The figures draw what fits the room; the table and the cards print the stored values.
    const QList<SupportPlacement> supports = drawableSupports(room, *m_in.supports);
    const ReportTexts &texts = m_texts;
    figureWithDetails(
        m_texts("planTitle"), planScene(room, supports, m_in.palette, m_in.mode, m_texts), 240,
        planDetailOptions(room), [&room, &texts](FigureModel &sheet, const DetailFrame &frame) {
            addPlanDetailDimensions(sheet, frame, room, texts);
        });
    // The perspective figure always starts a page of its own.
    newPage();
    figureWithDetails(m_texts("perspectiveTitle"),
                      perspectiveScene(room, supports, m_in.palette, m_in.mode), 280,
                      perspectiveDetailOptions(room), {});
    space(22);
    // Starts the table on a new page when less than 110 pt are left after the gap.
    if (remaining() < 110)
        newPage();
    table();
    newPage();
    cards();
    photoAppendix();
    // Footers go last so that "page i of count" knows the count.
    addFooters();
    // Moves the layout out; the builder is not meant for a second build.
    return std::move(m_out);
}

} // namespace layout

// Shifts every element down by dy and leaves x as it is; fragments are built from y = 0 and moved
// to the cursor here.
void ReportPage::translate(double dy)
{
    for (PageBox &b : boxes)
        b.rect.translate(0, dy);
    for (PageFigure &f : figures)
        f.box.translate(0, dy);
    // Texts are anchored by their baseline point, not a rect, so only its y moves.
    for (PageText &t : texts)
        t.baseline.ry() += dy;
    for (PageImage &image : images)
        image.rect.translate(0, dy);
    for (PlacedBlock &b : blocks)
        b.rect.translate(0, dy);
}

// Concatenates each list in order. The receiving page keeps its own pageNumberText, because an
// index from other would no longer match after the concatenation.
void ReportPage::append(const ReportPage &other)
{
    boxes += other.boxes;
    figures += other.figures;
    texts += other.texts;
    blocks += other.blocks;
    images += other.images;
}

// A fresh builder is used for each report.
ReportLayout layoutReport(const ReportInput &input, const ReportFonts &fonts)
{
    return layout::LayoutBuilder(input, fonts).build();
}

} // namespace tavolune::report
