#pragma once

#include "services/report/report_fonts.h"
#include "services/report/report_layout.h"
#include "services/report/report_texts.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>

namespace tavolune {

struct Project;

namespace report {

// One line of the contents: a room, its support count and the page its report starts on
// (counted from 1 over the whole document).
struct ContentsEntry
{
    QString roomName;
    int supportCount = 0;
    int firstPage = 0;
};

// What the cover shows besides the project record itself.
struct CoverFigures
{
    int roomCount = 0;
    int supportCount = 0;
    QDate date;
};

// Lays out the cover and the contents with the room report's frame (its header, margins and
// footer), and numbers the pages of the finished document, in the language of texts.
class ProjectPagesBuilder
{
public:
    ProjectPagesBuilder(const ReportFonts &fonts, const ReportTexts &texts);

    ReportPage cover(const Project &project, const CoverFigures &figures);
    // As many pages as the list needs; each row keeps its page number at the right. The number
    // of pages does not depend on the numbers, so a first pass with any numbers counts them.
    QList<ReportPage> contents(const QList<ContentsEntry> &entries);
    // Footer of every page, "Page N / total" over the whole document: a room page's own number
    // is rewritten in place, a page without a footer gets one.
    void numberPages(QList<ReportPage> &pages);

    double bodyTop() const { return m_bodyTop; }
    double contentTop() const { return m_contentTop; }
    double bodyBottom() const { return m_bodyBottom; }

private:
    ReportPage framedPage();
    double addLines(ReportPage &page, const QStringList &lines, const TextStyle &style, double x,
                    double top);
    // The text wrapped to width, cut to maxLines with an ellipsis: a name pasted from a whole
    // document still leaves the page readable.
    QStringList wrapAtMost(const QString &text, const TextStyle &style, double width, int maxLines);

    const ReportTexts &m_texts;
    TextMeasurer m_measure;
    double m_bodyTop = 0;
    double m_contentTop = 0;
    double m_bodyBottom = 0;
};

} // namespace report
} // namespace tavolune
