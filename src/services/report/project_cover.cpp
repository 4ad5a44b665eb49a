/*
 * Builds the pages a project report puts around its room reports: a cover with the project record,
 * contents pages listing each room with the page it starts on, and the footers that number the
 * whole document. The constructor measures the header and footer once, giving bodyTop, contentTop
 * and bodyBottom, which every later page uses. framedPage starts each page with the header.
 * addLines places lines and returns their height, and wrapAtMost cuts text to a line count.
 * numberPages runs last, over the finished list of pages.
 */
#include "services/report/project_cover.h"

#include "core/project.h"
#include "services/report/layout_builder.h"
#include "services/report/report_text.h"

#include <QHash>

#include <algorithm>

namespace tavolune::report {

using layout::kContentWidth;
using layout::kLeft;
using layout::kRight;
using layout::style;

namespace {

// Blank or whitespace-only values show as a dash; any other value is returned untrimmed.
QString orDash(const QString &value)
{
    return value.trimmed().isEmpty() ? QStringLiteral("-") : value;
}

QString statusText(const ReportTexts &texts, const QString &status)
{
    // Maps the stored status codes to text keys; an empty status shows as a dash.
    static const QHash<QString, const char *> keys{
        {QStringLiteral("draft"), "projectStatusDraft"},
        {QStringLiteral("in_progress"), "projectStatusInProgress"},
        {QStringLiteral("completed"), "projectStatusCompleted"},
        {QStringLiteral("exported"), "projectStatusExported"},
    };
    if (status.isEmpty())
        return QStringLiteral("-");
    // A status this version does not know is shown as stored rather than hidden.
    const char *key = keys.value(status);
    return key ? texts(key) : status;
}

} // namespace

ProjectPagesBuilder::ProjectPagesBuilder(const ReportFonts &fonts, const ReportTexts &texts)
    : m_texts(texts)
    , m_measure(fonts)
{
    // The room report's frame, measured the same way, so that a cover page and a room page
    // share their header, rules and footer line.
    const double headerLine = std::max(m_measure.lineHeight(style(18, true)),
                                       m_measure.lineHeight(layout::headerKindStyle()));
    // The header line, a 12-point gap and the 1-point rule that framedPage draws at m_bodyTop − 1.
    m_bodyTop = PageGeometry::kTop + headerLine + 12 + 1;
    m_contentTop = m_bodyTop + layout::kGapUnderHeader;
    // A 1-point rule, an 8-point gap and one line of 8-point text: numberPages draws the rule at
    // m_bodyBottom and the baseline at m_bodyBottom + 1 + 8 + ascent, matching this.
    const double footerHeight = 1 + 8 + m_measure.lineHeight(style(8));
    m_bodyBottom = PageGeometry::kHeight - PageGeometry::kBottom - footerHeight;
}

ReportPage ProjectPagesBuilder::framedPage()
{
    ReportPage p;
    const TextStyle brand = style(18, true);
    const TextStyle kind = layout::headerKindStyle();
    const double baseline = PageGeometry::kTop + m_measure.ascent(brand);
    p.texts.append(PageText{QPointF(kLeft, baseline), QStringLiteral("Tavolune+"), brand});
    const QString right = m_texts("headerKind");
    // Less one letter spacing, as the contents' page heading also measures it, to right-align the
    // header kind at kRight.
    const double w = m_measure.width(right, kind) - kind.letterSpacing;
    p.texts.append(PageText{QPointF(kRight - w, baseline), right, kind});
    p.boxes.append(PageBox{QRectF(kLeft, m_bodyTop - 1, kContentWidth, 1),
                           QColor::fromRgba(layout::kHeaderRule), QColor(), 0, 0});
    return p;
}

double ProjectPagesBuilder::addLines(ReportPage &page, const QStringList &lines, const TextStyle &s,
                                     double x, double top)
{
    // Each line takes one line height, an empty one included, which only skips its space; the
    // result is lines × lineHeight, 0 for an empty list.
    const double ascent = m_measure.ascent(s);
    const double lineHeight = m_measure.lineHeight(s);
    double y = top;
    for (const QString &line : lines) {
        if (!line.isEmpty())
            page.texts.append(PageText{QPointF(x, y + ascent), line, s});
        y += lineHeight;
    }
    return y - top;
}

QStringList ProjectPagesBuilder::wrapAtMost(const QString &text, const TextStyle &s, double width,
                                            int maxLines)
{
    // Only the head of a huge text can show: wrapping a megabyte to keep three lines would cost
    // seconds for nothing.
    const qsizetype enough = qsizetype(maxLines) * 400;
    QStringList lines = m_measure.wrap(text.left(enough), s, width);
    // Kept whole only if it fits the line count and was not cut to enough; a text cut to enough
    // gets an ellipsis even when its head fits.
    if (lines.size() <= maxLines && text.size() <= enough)
        return lines;
    lines = lines.mid(0, maxLines);
    QString &last = lines.last();
    const QString ellipsis(QChar(0x2026));
    // Characters come off the last kept line until it and the ellipsis fit the width.
    while (!last.isEmpty() && m_measure.width(last + ellipsis, s) > width)
        last.chop(1);
    last += ellipsis;
    return lines;
}

ReportPage ProjectPagesBuilder::cover(const Project &project, const CoverFigures &figures)
{
    ReportPage p = framedPage();
    // The title block starts 48 points below the content top; y then follows each block's height.
    double y = m_contentTop + 48;
    y += addLines(p, {m_texts("projectCoverTitle")}, style(15, false, layout::kSecondary), kLeft,
                  y);
    y += 10;
    const TextStyle nameStyle = style(28, true);
    const QString name
        = project.name.trimmed().isEmpty() ? m_texts("projectUnnamed") : project.name;
    // An unnamed project prints the unnamed text; a name takes at most four lines.
    y += addLines(p, wrapAtMost(name, nameStyle, kContentWidth, 4), nameStyle, kLeft, y);
    QStringList subtitle;
    // Reference and site, trimmed, blank ones skipped, joined with " · " on at most two lines.
    for (const QString &part : {project.reference, project.site}) {
        if (!part.trimmed().isEmpty())
            subtitle.append(part.trimmed());
    }
    if (!subtitle.isEmpty()) {
        y += 8;
        const TextStyle s = style(13, false, layout::kSecondary);
        y += addLines(p, wrapAtMost(subtitle.join(QStringLiteral(" · ")), s, kContentWidth, 2), s,
                      kLeft, y);
    }
    y += 36;

    // The project's record, two cells a line, in a box like the room report's dimensions.
    const QList<std::pair<QString, QString>> cells = {
        {m_texts("metaReference"), orDash(project.reference)},
        {m_texts("metaSite"), orDash(project.site)},
        {m_texts("metaAuthor"), orDash(project.author)},
        {m_texts("metaRevision"), orDash(project.revision)},
        {m_texts("projectStatus"), statusText(m_texts, project.status)},
        {m_texts("metaDate"), m_texts.date(figures.date)},
        {m_texts("projectRoomCount"), QString::number(figures.roomCount)},
        {m_texts("projectSupportCount"), QString::number(figures.supportCount)},
    };
    constexpr double kPad = 16;
    constexpr double kGap = 24;
    // Two columns with kPad inside the box and kGap between them; the eight cells make four rows.
    const double cellWidth = (kContentWidth - 2 * kPad - kGap) / 2;
    const TextStyle label = style(7, false, layout::kMetaLabel, 0.6);
    const TextStyle value = style(11);
    // The box's height is only known after every row is measured, so the cells go on a separate
    // page first. The box is added to p before their text is appended.
    ReportPage box;
    double top = y + kPad;
    for (int start = 0; start < cells.size(); start += 2) {
        if (start > 0)
            top += 12;
        double rowHeight = 0;
        for (int i = start; i < std::min<int>(start + 2, cells.size()); ++i) {
            const double x = kLeft + kPad + (i - start) * (cellWidth + kGap);
            double h = addLines(box, {cells[i].first.toUpper()}, label, x, top);
            h += 3;
            h += addLines(box, wrapAtMost(cells[i].second, value, cellWidth, 3), value, x, top + h);
            // A row is as tall as its taller cell, and rows stand 12 points apart.
            rowHeight = std::max(rowHeight, h);
        }
        top += rowHeight;
    }
    const double boxBottom = top + kPad;
    p.boxes.append(PageBox{QRectF(kLeft, y, kContentWidth, boxBottom - y),
                           QColor::fromRgba(layout::kRoomBox), QColor(), 0, 0});
    p.append(box);
    // The record's rectangle is kept as a meta block.
    p.blocks.append(PlacedBlock{PlacedBlock::Kind::meta, 0, 0, 1,
                                QRectF(kLeft, y, kContentWidth, boxBottom - y)});
    if (figures.roomCount == 0) {
        addLines(p, {m_texts("projectNoRooms")}, style(10, false, layout::kSecondary), kLeft,
                 boxBottom + 18);
    }
    return p;
}

QList<ReportPage> ProjectPagesBuilder::contents(const QList<ContentsEntry> &entries)
{
    QList<ReportPage> pages;
    double y = 0;
    // Every contents page starts like this: header, first or continued heading, then the room and
    // page column heads, the page head right-aligned at kRight; y ends 4 points under the heads.
    const auto startPage = [&](bool first) {
        pages.append(framedPage());
        y = m_contentTop;
        const TextStyle heading = style(20, true);
        y += addLines(pages.last(),
                      {m_texts(first ? "projectContents" : "projectContentsContinued")}, heading,
                      kLeft, y);
        y += 14;
        const TextStyle head = style(7, false, layout::kMetaLabel, 0.6);
        addLines(pages.last(), {m_texts("projectContentsRoom").toUpper()}, head, kLeft, y);
        const QString pageHead = m_texts("projectContentsPage").toUpper();
        addLines(pages.last(), {pageHead}, head,
                 kRight - (m_measure.width(pageHead, head) - head.letterSpacing), y);
        y += m_measure.lineHeight(head) + 4;
    };
    startPage(true);
    // With no entries, one page says there are no rooms.
    if (entries.isEmpty()) {
        addLines(pages.last(), {m_texts("projectNoRooms")}, style(10, false, layout::kSecondary),
                 kLeft, y + 8);
        return pages;
    }

    constexpr double kNumberColumn = 60;
    constexpr double kPadY = 7;
    const TextStyle nameStyle = style(11);
    const TextStyle countStyle = style(8.5, false, layout::kSecondary);
    const TextStyle numberStyle = style(11, true);
    for (const ContentsEntry &entry : entries) {
        // A line of blanks would leave the line without a name: it says there is none.
        const bool unnamed = entry.roomName.trimmed().isEmpty();
        const TextStyle shownStyle = unnamed ? style(11, false, layout::kSecondary) : nameStyle;
        const QStringList nameLines
            = unnamed ? QStringList{m_texts("projectUnnamedRoom")}
                      : wrapAtMost(entry.roomName, nameStyle, kContentWidth - kNumberColumn, 3);
        // Padding, the name lines, a 2-point gap, the count line and padding. The height does not
        // depend on the page number shown, which is why a first pass with any numbers counts the
        // pages.
        const double height = kPadY + nameLines.size() * m_measure.lineHeight(nameStyle) + 2
                              + m_measure.lineHeight(countStyle) + kPadY;
        // A row that would pass bodyBottom opens a continued page; a row is never split.
        if (y + height > m_bodyBottom)
            startPage(false);
        ReportPage &p = pages.last();
        p.boxes.append(PageBox{QRectF(kLeft, y, kContentWidth, 0.5),
                               QColor::fromRgba(layout::kRule), QColor(), 0, 0});
        double top = y + kPadY;
        // The page number shares the baseline of the room name's first line, right-aligned at
        // kRight.
        const double firstBaseline = top + m_measure.ascent(nameStyle);
        top += addLines(p, nameLines, shownStyle, kLeft, top) + 2;
        addLines(p, {m_texts.supportCount(entry.supportCount)}, countStyle, kLeft, top);
        const QString number = QString::number(entry.firstPage);
        p.texts.append(
            PageText{QPointF(kRight - m_measure.width(number, numberStyle), firstBaseline), number,
                     numberStyle});
        // Each row is kept as a tableRow block carrying the room's first page, in entry order.
        p.blocks.append(PlacedBlock{PlacedBlock::Kind::tableRow, entry.firstPage, 0, 1,
                                    QRectF(kLeft, y, kContentWidth, height)});
        y += height;
    }
    return pages;
}

void ProjectPagesBuilder::numberPages(QList<ReportPage> &pages)
{
    const TextStyle s = style(8);
    // The footer baseline, matching the footer height the constructor reserved.
    const double baseline = m_bodyBottom + 1 + 8 + m_measure.ascent(s);
    const qsizetype total = pages.size();
    for (qsizetype i = 0; i < total; ++i) {
        ReportPage &p = pages[i];
        // Page i counts from 1: the third page of twelve passes "3" and "12".
        const QString number
            = m_texts("pageNumber").arg(QString::number(i + 1), QString::number(total));
        // A page that already has a page-number text gets the text replaced and right-aligned
        // again, keeping the rest of its footer.
        if (p.pageNumberText >= 0 && p.pageNumberText < p.texts.size()) {
            PageText &text = p.texts[p.pageNumberText];
            text.text = number;
            text.baseline.setX(kRight - m_measure.width(number, text.style));
            continue;
        }
        // Otherwise the page gets the whole footer: rule, footer text on the left, number on the
        // right.
        p.boxes.append(PageBox{QRectF(kLeft, m_bodyBottom, kContentWidth, 1),
                               QColor::fromRgba(layout::kRule), QColor(), 0, 0});
        p.texts.append(PageText{QPointF(kLeft, baseline), m_texts("footer"), s});
        // The index of the number text, appended on the next line, so a later numberPages call
        // rewrites it instead of adding a second footer.
        p.pageNumberText = p.texts.size();
        p.texts.append(PageText{QPointF(kRight - m_measure.width(number, s), baseline), number, s});
    }
}

} // namespace tavolune::report
