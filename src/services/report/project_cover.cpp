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

QString projectReportText(QStringView key)
{
    static const QHash<QString, QString> french{
        {QStringLiteral("coverTitle"), QStringLiteral("Rapport du projet")},
        {QStringLiteral("contents"), QStringLiteral("Sommaire")},
        {QStringLiteral("contentsContinued"), QStringLiteral("Sommaire (suite)")},
        {QStringLiteral("contentsRoom"), QStringLiteral("Local")},
        {QStringLiteral("contentsPage"), QStringLiteral("Page")},
        {QStringLiteral("reference"), QStringLiteral("Référence")},
        {QStringLiteral("site"), QStringLiteral("Site / zone")},
        {QStringLiteral("author"), QStringLiteral("Auteur")},
        {QStringLiteral("revision"), QStringLiteral("Révision")},
        {QStringLiteral("status"), QStringLiteral("Statut")},
        {QStringLiteral("date"), QStringLiteral("Date")},
        {QStringLiteral("roomCount"), QStringLiteral("Locaux")},
        {QStringLiteral("supportCount"), QStringLiteral("Supports")},
        {QStringLiteral("noRooms"), QStringLiteral("Ce projet ne contient aucun local.")},
        {QStringLiteral("unnamedRoom"), QStringLiteral("Local sans nom")},
        {QStringLiteral("unnamedProject"), QStringLiteral("Projet sans nom")},
        {QStringLiteral("draft"), QStringLiteral("Brouillon")},
        {QStringLiteral("in_progress"), QStringLiteral("En cours")},
        {QStringLiteral("completed"), QStringLiteral("Terminé")},
        {QStringLiteral("exported"), QStringLiteral("Exporté")},
        {QStringLiteral("support"), QStringLiteral("%1 support")},
        {QStringLiteral("supports"), QStringLiteral("%1 supports")},
        {QStringLiteral("footer"), QStringLiteral("Tavolune+ · Rapport technique")},
        {QStringLiteral("pageNumber"), QStringLiteral("Page %1 / %2")},
        {QStringLiteral("documentTitle"), QStringLiteral("Rapport Tavolune+ - %1")},
        {QStringLiteral("keyword"), QStringLiteral("rapport du projet")},
    };
    return french.value(key.toString(), key.toString());
}

namespace {

QString supportCountText(int n)
{
    // 0 and 1 take the singular, as in the room report's legend.
    return projectReportText(n >= 2 ? u"supports" : u"support").arg(n);
}

QString orDash(const QString &value)
{
    return value.trimmed().isEmpty() ? QStringLiteral("-") : value;
}

QString statusText(const QString &status)
{
    if (status.isEmpty())
        return QStringLiteral("-");
    // A status this version does not know is shown as stored rather than hidden.
    return projectReportText(status);
}

} // namespace

ProjectPagesBuilder::ProjectPagesBuilder(const ReportFonts &fonts)
    : m_measure(fonts)
{
    // The room report's frame, measured the same way, so that a cover page and a room page
    // share their header, rules and footer line.
    const double headerLine = std::max(m_measure.lineHeight(style(18, true)),
                                       m_measure.lineHeight(layout::headerKindStyle()));
    m_bodyTop = PageGeometry::kTop + headerLine + 12 + 1;
    m_contentTop = m_bodyTop + layout::kGapUnderHeader;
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
    const QString right = QStringLiteral("RAPPORT D'IMPLANTATION");
    const double w = m_measure.width(right, kind) - kind.letterSpacing;
    p.texts.append(PageText{QPointF(kRight - w, baseline), right, kind});
    p.boxes.append(PageBox{QRectF(kLeft, m_bodyTop - 1, kContentWidth, 1),
                           QColor::fromRgba(layout::kHeaderRule), QColor(), 0, 0});
    return p;
}

double ProjectPagesBuilder::addLines(ReportPage &page, const QStringList &lines, const TextStyle &s,
                                     double x, double top)
{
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
    if (lines.size() <= maxLines && text.size() <= enough)
        return lines;
    lines = lines.mid(0, maxLines);
    QString &last = lines.last();
    const QString ellipsis(QChar(0x2026));
    while (!last.isEmpty() && m_measure.width(last + ellipsis, s) > width)
        last.chop(1);
    last += ellipsis;
    return lines;
}

ReportPage ProjectPagesBuilder::cover(const Project &project, const CoverFigures &figures)
{
    ReportPage p = framedPage();
    double y = m_contentTop + 48;
    y += addLines(p, {projectReportText(u"coverTitle")}, style(15, false, layout::kSecondary),
                  kLeft, y);
    y += 10;
    const TextStyle nameStyle = style(28, true);
    const QString name
        = project.name.trimmed().isEmpty() ? projectReportText(u"unnamedProject") : project.name;
    y += addLines(p, wrapAtMost(name, nameStyle, kContentWidth, 4), nameStyle, kLeft, y);
    QStringList subtitle;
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
        {projectReportText(u"reference"), orDash(project.reference)},
        {projectReportText(u"site"), orDash(project.site)},
        {projectReportText(u"author"), orDash(project.author)},
        {projectReportText(u"revision"), orDash(project.revision)},
        {projectReportText(u"status"), statusText(project.status)},
        {projectReportText(u"date"), dateText(figures.date)},
        {projectReportText(u"roomCount"), QString::number(figures.roomCount)},
        {projectReportText(u"supportCount"), QString::number(figures.supportCount)},
    };
    constexpr double kPad = 16;
    constexpr double kGap = 24;
    const double cellWidth = (kContentWidth - 2 * kPad - kGap) / 2;
    const TextStyle label = style(7, false, layout::kMetaLabel, 0.6);
    const TextStyle value = style(11);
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
            rowHeight = std::max(rowHeight, h);
        }
        top += rowHeight;
    }
    const double boxBottom = top + kPad;
    p.boxes.append(PageBox{QRectF(kLeft, y, kContentWidth, boxBottom - y),
                           QColor::fromRgba(layout::kRoomBox), QColor(), 0, 0});
    p.append(box);
    p.blocks.append(PlacedBlock{PlacedBlock::Kind::meta, 0, 0, 1,
                                QRectF(kLeft, y, kContentWidth, boxBottom - y)});
    if (figures.roomCount == 0) {
        addLines(p, {projectReportText(u"noRooms")}, style(10, false, layout::kSecondary), kLeft,
                 boxBottom + 18);
    }
    return p;
}

QList<ReportPage> ProjectPagesBuilder::contents(const QList<ContentsEntry> &entries)
{
    QList<ReportPage> pages;
    double y = 0;
    const auto startPage = [&](bool first) {
        pages.append(framedPage());
        y = m_contentTop;
        const TextStyle heading = style(20, true);
        y += addLines(pages.last(), {projectReportText(first ? u"contents" : u"contentsContinued")},
                      heading, kLeft, y);
        y += 14;
        const TextStyle head = style(7, false, layout::kMetaLabel, 0.6);
        addLines(pages.last(), {projectReportText(u"contentsRoom").toUpper()}, head, kLeft, y);
        const QString pageHead = projectReportText(u"contentsPage").toUpper();
        addLines(pages.last(), {pageHead}, head,
                 kRight - (m_measure.width(pageHead, head) - head.letterSpacing), y);
        y += m_measure.lineHeight(head) + 4;
    };
    startPage(true);
    if (entries.isEmpty()) {
        addLines(pages.last(), {projectReportText(u"noRooms")},
                 style(10, false, layout::kSecondary), kLeft, y + 8);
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
            = unnamed ? QStringList{projectReportText(u"unnamedRoom")}
                      : wrapAtMost(entry.roomName, nameStyle, kContentWidth - kNumberColumn, 3);
        const double height = kPadY + nameLines.size() * m_measure.lineHeight(nameStyle) + 2
                              + m_measure.lineHeight(countStyle) + kPadY;
        if (y + height > m_bodyBottom)
            startPage(false);
        ReportPage &p = pages.last();
        p.boxes.append(PageBox{QRectF(kLeft, y, kContentWidth, 0.5),
                               QColor::fromRgba(layout::kRule), QColor(), 0, 0});
        double top = y + kPadY;
        const double firstBaseline = top + m_measure.ascent(nameStyle);
        top += addLines(p, nameLines, shownStyle, kLeft, top) + 2;
        addLines(p, {supportCountText(entry.supportCount)}, countStyle, kLeft, top);
        const QString number = QString::number(entry.firstPage);
        p.texts.append(
            PageText{QPointF(kRight - m_measure.width(number, numberStyle), firstBaseline), number,
                     numberStyle});
        p.blocks.append(PlacedBlock{PlacedBlock::Kind::tableRow, entry.firstPage, 0, 1,
                                    QRectF(kLeft, y, kContentWidth, height)});
        y += height;
    }
    return pages;
}

void ProjectPagesBuilder::numberPages(QList<ReportPage> &pages)
{
    const TextStyle s = style(8);
    const double baseline = m_bodyBottom + 1 + 8 + m_measure.ascent(s);
    const qsizetype total = pages.size();
    for (qsizetype i = 0; i < total; ++i) {
        ReportPage &p = pages[i];
        const QString number = projectReportText(u"pageNumber").arg(i + 1).arg(total);
        if (p.pageNumberText >= 0 && p.pageNumberText < p.texts.size()) {
            PageText &text = p.texts[p.pageNumberText];
            text.text = number;
            text.baseline.setX(kRight - m_measure.width(number, text.style));
            continue;
        }
        p.boxes.append(PageBox{QRectF(kLeft, m_bodyBottom, kContentWidth, 1),
                               QColor::fromRgba(layout::kRule), QColor(), 0, 0});
        p.texts.append(PageText{QPointF(kLeft, baseline), projectReportText(u"footer"), s});
        p.pageNumberText = p.texts.size();
        p.texts.append(PageText{QPointF(kRight - m_measure.width(number, s), baseline), number, s});
    }
}

} // namespace tavolune::report
