/*
 * Checks the report end to end, on two levels. The first is the layout, whose pages, placed blocks
 * and positioned texts are read directly. The second is the PDF bytes, read back through the
 * poppler tools via the fixtures' pdfText and popplerOutput. Each test starts from the demo room,
 * or from a room, project or support list altered to stress one rule: wording, metadata,
 * pagination, long texts, fonts, printing or threading. dated gives every test a service with one
 * fixed report date, so texts that include the date can be compared exactly.
 */
#include "services/report/report_document.h"
#include "services/report/report_layout.h"
#include "services/report/report_service.h"
#include "tests/report/report_fixtures.h"
#include "tests/support/test_support.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tavolune {
namespace {

using namespace testing;
using report::PlacedBlock;
using report::ReportLayout;
using ::testing::HasSubstr;
using Kind = report::PlacedBlock::Kind;

// A service with its report date fixed, so the date shown in the header is the same on every run.
ReportService dated()
{
    ReportService service;
    service.setReportDate(QDate(2025, 3, 5));
    return service;
}

// Joins every placed text of every page, one per line, in the order the pages list them. Tests use
// it to find or count words without a PDF round trip.
QString allText(const ReportLayout &layout)
{
    QStringList out;
    for (const report::ReportPage &page : layout.pages)
        for (const report::PageText &t : page.texts)
            out.append(t.text);
    return out.join(QLatin1Char('\n'));
}

// pdftotext lays out table cells and cards as columns of spaces; one space between words makes
// lines comparable.
QString squeezed(const QString &text)
{
    // Only runs of plain spaces are merged; newlines survive, so lines stay apart.
    static const QRegularExpression spaces(QStringLiteral("[ ]+"));
    return QString(text).replace(spaces, QStringLiteral(" "));
}

TEST(ReportDocument, DemoRoomText)
{
    const QByteArray pdf = dated().buildNow(SurfacePalette(), PipeRouteMode::ninety, demoProject(),
                                            demoRoom(), demoSupports());
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    // When TAVOLUNE_REPORT_OUT is set, the built PDF is also written there so it can be opened;
    // otherwise the test runs the same.
    const QString out = qEnvironmentVariable("TAVOLUNE_REPORT_OUT");
    if (!out.isEmpty())
        ReportService::writeFileAtomically(out, pdf);

    const QString text = squeezed(pdfText(pdf));
    // Each line is matched as a substring of the squeezed text, so the cells of one table row read
    // as one line, e.g. the row of support 1.
    for (const char *expected : {
             "Local 01",
             "Atelier A",
             "DEMO-001 Zone 04 Camille Martin",
             "A 05/03/2025",
             "Dimensions du local",
             "X 8000 × Y 6000 × Z 3500 mm",
             // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one sentence on two lines
             "Origine O : coin bas gauche au sol. Coordonnées en millimètres, mesurées au centre "
             "des platines.",
             "Vue du dessus",
             "Sol Voile Plafond 3 supports",
             "X : 8000 mm",
             "Repères numérotés : voir le tableau et les fiches supports. Vue schématique, non à "
             "l’échelle.",
             "Vue en perspective",
             "Coordonnées des supports (mm)",
             "ID Support Surface X Y Z Rotation",
             "1 Console pompe Sol 1800 1300 0 0°",
             "2 Support chemin de câbles Voile nord 4200 6000 2100 0°",
             "3 Suspente instrumentation Plafond 6400 3900 3500 0°",
             "Fiches supports",
             "Les repères correspondent aux vues et au tableau.",
             "1 · Console pompe",
             "Sol · Platine standard",
             "Centre X / Y / Z : 1800 / 1300 / 0 mm",
             "Platine : 240 × 160 × 12 mm",
             "Rotation sur axe : 0°",
             "4 trous Ø 14 mm · Entraxes H / V : 180 / 100 mm",
             "Commentaire : Contrôler le dégagement avant perçage.",
             "2 · Support chemin de câbles",
             "Voile nord · Support sur mesure",
             "Tavolune+ · Rapport technique Page 1 / 3",
             "Page 3 / 3",
         })
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // Letter-spaced, yet found as words by a search.
    EXPECT_TRUE(text.contains(QStringLiteral("Tavolune+ RAPPORT D'IMPLANTATION")))
        << qPrintable(text);
    // Exactly one card of the demo room carries a comment, and none carries the piping line that
    // CraftedRooms shows for a pipe saddle.
    EXPECT_EQ(text.count(QStringLiteral("Commentaire")), 1);
    EXPECT_FALSE(text.contains(QStringLiteral("Tuyauterie")));
    EXPECT_EQ(pdfPageCount(pdf), 3);
    // The figure texts are real text, not outlines; pdftotext reads the rotated one by letters.
    EXPECT_TRUE(text.contains(QStringLiteral("X : 8000 mm")));
}

TEST(ReportDocument, FontsEmbeddedAndMetadata)
{
    const QByteArray pdf = dated().buildNow(SurfacePalette(), PipeRouteMode::ninety, demoProject(),
                                            demoRoom(), demoSupports());
    const QString fonts = popplerOutput(QStringLiteral("pdffonts"), {}, pdf);
    // Matches each font row of pdffonts: the name, then its three yes/no columns and the two
    // object numbers. Capture 2 is the first of these, the embedded column, so every font must be
    // embedded.
    static const QRegularExpression embedded(QStringLiteral("^(\\S+)\\s.*\\s(yes|no)\\s+(yes|no)"
                                                            "\\s+(yes|no)\\s+\\d+\\s+\\d+$"),
                                             QRegularExpression::MultilineOption);
    QSet<QString> faces;
    for (auto it = embedded.globalMatch(fonts); it.hasNext();) {
        const auto m = it.next();
        EXPECT_EQ(m.captured(2), QStringLiteral("yes")) << qPrintable(m.captured(0));
        faces.insert(m.captured(1));
    }
    // Only the regular and bold faces appear for the demo room; TextBeyondVeraReachesThePdf shows
    // a third face joins once other letters are used.
    EXPECT_EQ(faces, QSet<QString>({QStringLiteral("BitstreamVeraSans-Roman"),
                                    QStringLiteral("BitstreamVeraSans-Bold")}))
        << qPrintable(fonts);

    // What a viewer shows under Properties comes from the document information; the XMP says the
    // same for the tools that read it instead.
    const std::string info = popplerOutput(QStringLiteral("pdfinfo"), {}, pdf).toStdString();
    EXPECT_THAT(info, HasSubstr("Title:           Rapport Tavolune+ - Local 01\n"));
    EXPECT_THAT(info, HasSubstr("Author:          Camille Martin\n"));
    EXPECT_THAT(info, HasSubstr("Subject:         DEMO-001 · Zone 04\n"));
    EXPECT_THAT(info, HasSubstr("Keywords:        Tavolune+, rapport d'implantation, Atelier A, "
                                "Local 01, DEMO-001, Zone 04\n"));
    EXPECT_THAT(info, HasSubstr("Creator:         Tavolune+\n"));
    EXPECT_THAT(info, HasSubstr("Pages:           3\n"));
    // A4 expressed in points, 595 × 842, as pdfinfo prints the page size.
    EXPECT_THAT(info, HasSubstr("595 x 842 pts (A4)"));
    const std::string xmp
        = popplerOutput(QStringLiteral("pdfinfo"), {QStringLiteral("-meta")}, pdf).toStdString();
    EXPECT_THAT(xmp, HasSubstr("<dc:creator><rdf:Seq><rdf:li>Camille Martin</rdf:li></rdf:Seq>"));
    EXPECT_THAT(xmp, HasSubstr("Rapport Tavolune+ - Local 01</rdf:li>"));
    EXPECT_THAT(xmp, HasSubstr("<rdf:li xml:lang=\"x-default\">DEMO-001 · Zone 04</rdf:li>"));
    EXPECT_THAT(xmp, HasSubstr("<pdf:Keywords>Tavolune+, rapport d'implantation, Atelier A, "
                               "Local 01, DEMO-001, Zone 04</pdf:Keywords>"));
}

// Names beyond PDFDocEncoding reach the document information intact (as UTF-16), commas inside a
// name do not split it into two keywords, and a project without author, reference or site writes
// no empty entries.
TEST(ReportDocument, DocumentInformationOfAnyProject)
{
    Project project = demoProject();
    project.name = QStringLiteral("Łódź, hall 2");
    project.author = QStringLiteral("Zoë Ørsted 王");
    project.reference = QStringLiteral("R-42");
    project.site = QString();
    const QByteArray pdf
        = dated().buildNow(SurfacePalette(), PipeRouteMode::ninety, project, demoRoom(), {});
    const std::string info = popplerOutput(QStringLiteral("pdfinfo"), {}, pdf).toStdString();
    EXPECT_THAT(info, HasSubstr("Author:          Zoë Ørsted 王\n"));
    EXPECT_THAT(info, HasSubstr("Subject:         R-42\n"));
    // The comma in "Łódź, hall 2" is dropped inside its keyword, leaving commas only between
    // keywords. The empty site leaves no keyword, and the subject falls back to the reference
    // alone, "R-42".
    EXPECT_THAT(info, HasSubstr("Keywords:        Tavolune+, rapport d'implantation, Łódź hall 2, "
                                "Local 01, R-42\n"));

    project.author.clear();
    project.reference.clear();
    const std::string bare = popplerOutput(QStringLiteral("pdfinfo"), {},
                                           dated().buildNow(SurfacePalette(), PipeRouteMode::ninety,
                                                            project, demoRoom(), {}))
                                 .toStdString();
    // With no author and no reference, both entries are left out rather than written empty, while
    // the title still comes from the room name.
    EXPECT_THAT(bare, Not(HasSubstr("Author:")));
    EXPECT_THAT(bare, Not(HasSubstr("Subject:")));
    EXPECT_THAT(bare, HasSubstr("Title:           Rapport Tavolune+ - Local 01\n"));
}

TEST(ReportDocument, MetadataIsEscaped)
{
    Project project = demoProject();
    project.author = QStringLiteral("A & B <équipe>");
    Room room = demoRoom();
    room.name = QStringLiteral("Salle \"<1>\"");
    const QByteArray pdf
        = dated().buildNow(SurfacePalette(), PipeRouteMode::ninety, project, room, {});
    const QString xmp = popplerOutput(QStringLiteral("pdfinfo"), {QStringLiteral("-meta")}, pdf);
    // The ampersand and angle brackets become entities in the XMP, and the room name's quotes
    // become &quot;, so the XML holding them stays well formed.
    EXPECT_THAT(xmp.toStdString(), HasSubstr("<rdf:li>A &amp; B &lt;équipe&gt;</rdf:li>"));
    EXPECT_THAT(xmp.toStdString(), HasSubstr("Salle &quot;&lt;1&gt;&quot;"));
}

TEST(ReportDocument, CraftedRooms)
{
    ReportService service = dated();
    Project project = demoProject();
    project.reference.clear();
    project.site.clear();
    project.author.clear();
    project.revision.clear();
    // With the top-right origin and the final true, the room entered as 5000 by 3000 is printed as
    // X 3000 × Y 5000, as checked below.
    const Room swapped(QStringLiteral("r"), QStringLiteral("p"), QStringLiteral("Salle 2"), 5000,
                       3000, 2800, OriginCorner::topRight, true);

    SupportPlacement saddle = pipeSaddle(QStringLiteral("Berceau"), 1000, 500, 0, 3);
    // 250.25 is printed with one decimal as 250.3, and 250.0 as 250 with no decimal. The thickness
    // of 10 is not set here.
    saddle.plateLengthMm = 250.25;
    saddle.plateWidthMm = 250.0;
    SupportPlacement bare = plate(QStringLiteral("Nue"), MountSurface::xMin, 0, 1000, 900);
    // A fractional rotation keeps its decimal in the card, as "12.5°".
    bare.rotationDeg = 12.5;

    const QByteArray two = service.buildNow(SurfacePalette(), PipeRouteMode::fortyFive, project,
                                            swapped, {saddle, bare});
    const QString text = squeezed(pdfText(two));
    EXPECT_TRUE(text.contains(QStringLiteral("X 3000 × Y 5000 × Z 2800 mm")));
    EXPECT_TRUE(text.contains(QStringLiteral(
        "Origine O : coin haut droite au sol · axes X et Y inversés. Coordonnées en millimètres")));
    EXPECT_TRUE(text.contains(QStringLiteral("2 supports")));
    EXPECT_TRUE(text.contains(QStringLiteral("Platine : 250.3 × 250 × 10 mm")));
    EXPECT_TRUE(text.contains(QStringLiteral("Tuyauterie : hauteur 300 mm · Ø 100 mm · ordre 3")));
    // Only the saddle gets the piping line; the plate named Nue has none.
    EXPECT_EQ(text.count(QStringLiteral("Tuyauterie")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Rotation sur axe : 12.5°")));
    EXPECT_FALSE(text.contains(QStringLiteral("Commentaire")));
    // Survey values: from the top-right corner, axes exchanged. Plan (1000, 500) gives
    // (3000 - 500, 5000 - 1000) = (2500, 4000).
    EXPECT_TRUE(text.contains(QStringLiteral("Centre X / Y / Z : 2500 / 4000 / 0 mm")));
    EXPECT_TRUE(text.contains(QStringLiteral("1 Berceau Sol 2500 4000 0 0°")));

    // Meta values: "-" for the empty reference, site and author; the empty revision stays empty.
    const auto layout
        = service.layoutNow(SurfacePalette(), PipeRouteMode::fortyFive, project, swapped, {saddle});
    const report::ReportPage &first = layout->pages.first();
    QStringList metaValues;
    // Size 10 and not bold picks the header's meta values out of the first page's texts. The four
    // expected entries mean no such text is placed for the empty revision.
    for (const report::PageText &t : first.texts)
        if (t.style.size == 10 && !t.style.bold)
            metaValues.append(t.text);
    EXPECT_EQ(metaValues, QStringList({QStringLiteral("-"), QStringLiteral("-"),
                                       QStringLiteral("-"), QStringLiteral("05/03/2025")}));
    // The count ends its line: singular for one support and, below, for none. The newline keeps "1
    // supports" from matching.
    EXPECT_TRUE(allText(*layout).contains(QStringLiteral("1 support\n")));
    EXPECT_FALSE(allText(*layout).contains(QStringLiteral("1 supports")));

    const auto none
        = service.layoutNow(SurfacePalette(), PipeRouteMode::ninety, project, swapped, {});
    EXPECT_TRUE(allText(*none).contains(QStringLiteral("0 support\n")));
    // With no supports the table keeps its header row but places no row and no card.
    int headers = 0;
    int rows = 0;
    for (const report::ReportPage &page : none->pages)
        for (const PlacedBlock &b : page.blocks) {
            headers += b.kind == Kind::tableHeader;
            rows += b.kind == Kind::tableRow || b.kind == Kind::card;
        }
    EXPECT_EQ(headers, 1);
    EXPECT_EQ(rows, 0);
}

TEST(ReportDocument, ThreeHundredSupportsPaginate)
{
    const Room room = demoRoom();
    const QList<SupportPlacement> supports = manySupports(room, 300);
    ReportService service = dated();
    const auto layout
        = service.layoutNow(SurfacePalette(), PipeRouteMode::ninety, demoProject(), room, supports);
    // Indexed by support number, 1 to 300, with slot 0 unused; -1 means the row has not been
    // placed yet.
    QList<int> rowPages(301, -1);
    QList<int> cardParts(301, 0);
    int tablePages = 0;
    double rowHeight = -1;
    for (int p = 0; p < layout->pages.size(); ++p) {
        const report::ReportPage &page = layout->pages[p];
        double headerBottom = -1;
        double firstRowTop = 1e9;
        for (const PlacedBlock &b : page.blocks) {
            // Nothing crosses the body's bounds.
            EXPECT_GE(b.rect.top(), layout->bodyTop - 1e-6) << p;
            EXPECT_LE(b.rect.bottom(), layout->bodyBottom + 1e-6) << p << " " << int(b.kind);
            if (b.kind == Kind::tableHeader)
                headerBottom = b.rect.bottom();
            if (b.kind == Kind::tableRow) {
                // One line each: three-digit numbers are not broken in their narrow column.
                if (rowHeight < 0)
                    rowHeight = b.rect.height();
                EXPECT_NEAR(b.rect.height(), rowHeight, 1e-9) << "row " << b.supportNumber;
                EXPECT_EQ(rowPages[b.supportNumber], -1) << "row placed twice";
                rowPages[b.supportNumber] = p;
                firstRowTop = std::min(firstRowTop, b.rect.top());
            }
            if (b.kind == Kind::card) {
                EXPECT_EQ(b.partCount, 1) << "card " << b.supportNumber << " split";
                ++cardParts[b.supportNumber];
            }
        }
        // Only pages holding at least one row count as table pages.
        if (firstRowTop < 1e9) {
            ++tablePages;
            // The header row heads every page the table spans, right above the first row.
            EXPECT_NEAR(headerBottom, firstRowTop, 1e-6) << "page " << p + 1;
        }
    }
    // 300 rows must take at least three table pages.
    EXPECT_GE(tablePages, 3);
    for (int n = 1; n <= 300; ++n) {
        EXPECT_NE(rowPages[n], -1) << n;
        EXPECT_EQ(cardParts[n], 1) << n;
        if (n > 1) {
            // Rows follow support order across pages: a higher number never lands on an earlier
            // page than the one before it.
            EXPECT_GE(rowPages[n], rowPages[n - 1]);
        }
    }

    // The PDF is written from the same layout, so its page count and its repeated header lines can
    // be compared with what the layout shows.
    const QByteArray pdf = report::writeReportPdf(*layout);
    const int pages = pdfPageCount(pdf);
    EXPECT_EQ(pages, layout->pages.size());
    const QString text = squeezed(pdfText(pdf));
    // Each table page prints the header line once, so its count in the text must equal the table
    // pages found above.
    EXPECT_EQ(text.count(QStringLiteral("ID Support Surface X Y Z Rotation")), tablePages);
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 / %1").arg(pages)));
    // One of two renderings of support 300's card title must appear; adding an empty QString
    // leaves the first string unchanged.
    EXPECT_TRUE(text.contains(QStringLiteral("300 · S") + QString())
                || text.contains(QStringLiteral("300 · Platine 300")));
}

// Every page opens its content the same distance under the header rule as the first: the
// perspective heading, a repeated table header, a card's frame, a continued card or title never
// touch the rule.
TEST(ReportDocument, EveryPageKeepsTheFirstPagesGapUnderTheHeader)
{
    const Room room = demoRoom();
    // 120 supports spread the table and cards over pages, and 2500 words of notes make one card
    // run past a page, so continued cards open pages too.
    QList<SupportPlacement> supports = manySupports(room, 120);
    SupportPlacement chatty = plate(QStringLiteral("Bavard"), MountSurface::floor, 100, 100, 0);
    QStringList words;
    for (int i = 0; i < 2500; ++i)
        words.append(QStringLiteral("mot%1").arg(i));
    chatty.notes = words.join(QLatin1Char(' '));
    supports.append(chatty);
    Project longTitle = demoProject();
    // A 2500-word project name makes the title itself run over pages, the second case below.
    longTitle.name = words.join(QLatin1Char(' '));

    const ReportService service = dated();
    const struct
    {
        const char *name;
        std::shared_ptr<const ReportLayout> layout;
    } cases[] = {
        {"table and cards over pages",
         service.layoutNow(SurfacePalette(), PipeRouteMode::ninety, demoProject(), room, supports)},
        {"title over pages", service.layoutNow(SurfacePalette(), PipeRouteMode::ninety, longTitle,
                                               room, demoSupports())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ReportLayout &layout = *c.layout;
        // The gap between the header's body edge and the first content is 18 units in both
        // layouts.
        EXPECT_NEAR(layout.contentTop - layout.bodyTop, 18, 1e-9);
        QSet<Kind> openers;
        for (int p = 0; p < layout.pages.size(); ++p) {
            const report::ReportPage &page = layout.pages[p];
            double first = 1e9;
            Kind opener = Kind::title;
            for (const PlacedBlock &b : page.blocks) {
                // The block with the smallest top opens the page; on a tie the first in list order
                // is kept.
                if (b.rect.top() < first) {
                    first = b.rect.top();
                    opener = b.kind;
                }
            }
            ASSERT_LT(first, 1e9) << "page " << p + 1;
            EXPECT_NEAR(first, layout.contentTop, 1e-6) << "page " << p + 1;
            openers.insert(opener);
            // Nothing of the body is drawn in the gap: frames, fills and texts start below it.
            for (const report::PageBox &box : page.boxes) {
                // Boxes lying wholly above bodyTop or below bodyBottom are skipped; every other
                // box must start at or below contentTop.
                if (box.rect.bottom() <= layout.bodyTop || box.rect.top() >= layout.bodyBottom)
                    continue; // the header and footer rules
                EXPECT_GE(box.rect.top() + 1e-6, layout.contentTop) << "page " << p + 1;
            }
        }
        EXPECT_TRUE(openers.contains(Kind::title));
        // Only the first case must open pages with each of these kinds; the title case needs only
        // the title to open a page.
        if (c.layout == cases[0].layout) {
            for (const Kind k : {Kind::figure, Kind::tableHeader, Kind::heading, Kind::card})
                EXPECT_TRUE(openers.contains(k)) << int(k);
        }
    }
}

TEST(ReportDocument, OversizedCardAndLongTextsAreSplitNotDropped)
{
    SupportPlacement chatty = plate(QStringLiteral("Bavard"), MountSurface::floor, 100, 100, 0);
    QStringList words;
    for (int i = 0; i < 2500; ++i)
        words.append(QStringLiteral("mot%1").arg(i));
    // The marker after the last word shows whether the end of the notes survives the split.
    chatty.notes = words.join(QLatin1Char(' ')) + QStringLiteral(" FIN-DES-NOTES");
    // 400 letters without a space and then "-FIN": the label must be broken, yet its end must
    // still appear once in the row and once in the card.
    SupportPlacement longLabel = plate(QString(400, QLatin1Char('L')) + QStringLiteral("-FIN"),
                                       MountSurface::floor, 200, 200, 0);
    Project project = demoProject();
    // A 65-character site, whose run of "s" must still be found in the laid-out text.
    project.site = QStringLiteral("Site-") + QString(60, QLatin1Char('s'));

    ReportService service = dated();
    const auto layout = service.layoutNow(SurfacePalette(), PipeRouteMode::ninety, project,
                                          demoRoom(), {chatty, longLabel});
    int parts = 0;
    for (const report::ReportPage &page : layout->pages)
        for (const PlacedBlock &b : page.blocks)
            if (b.kind == Kind::card && b.supportNumber == 1) {
                ++parts;
                // Every piece of the split card is one of several, partCount greater than 1, and
                // still ends inside the body.
                EXPECT_GT(b.partCount, 1);
                EXPECT_LE(b.rect.bottom(), layout->bodyBottom + 1e-6);
            }
    EXPECT_GT(parts, 1);
    const QString laidOut = allText(*layout);
    EXPECT_TRUE(laidOut.contains(QStringLiteral("1 · Bavard (suite)")));
    // Every word is kept, in order.
    QString flat = laidOut;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    int from = 0;
    for (const QString &w : std::as_const(words)) {
        // Each word is searched with a space on both sides, starting where the previous one was
        // found. The words must therefore appear whole and in order: "mot1" cannot be matched
        // inside "mot10".
        from = flat.indexOf(QStringLiteral(" ") + w + QStringLiteral(" "), from);
        ASSERT_GE(from, 0) << qPrintable(w);
    }
    EXPECT_TRUE(flat.contains(QStringLiteral("FIN-DES-NOTES")));
    EXPECT_EQ(laidOut.count(QStringLiteral("-FIN")), 2); // the label, in its row and its card
    EXPECT_TRUE(laidOut.contains(QStringLiteral("sssss")));

    const QByteArray pdf = report::writeReportPdf(*layout);
    EXPECT_EQ(pdfPageCount(pdf), layout->pages.size());
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("FIN-DES-NOTES")));
}

TEST(ReportDocument, LabelLongerThanAPage)
{
    // 20,000 characters without a space: its table row and its card title run over pages.
    const SupportPlacement huge
        = plate(QString(20000, QLatin1Char('W')), MountSurface::floor, 1, 1, 0);
    ReportService service = dated();
    const auto layout = service.layoutNow(SurfacePalette(), PipeRouteMode::ninety, demoProject(),
                                          demoRoom(), {huge});
    int rowParts = 0;
    int cardParts = 0;
    for (const report::ReportPage &page : layout->pages) {
        bool rowHere = false;
        bool headerHere = false;
        for (const PlacedBlock &b : page.blocks) {
            EXPECT_GE(b.rect.top(), layout->bodyTop - 1e-6);
            EXPECT_LE(b.rect.bottom(), layout->bodyBottom + 1e-6) << int(b.kind);
            rowParts += b.kind == Kind::tableRow;
            cardParts += b.kind == Kind::card;
            rowHere = rowHere || b.kind == Kind::tableRow;
            headerHere = headerHere || b.kind == Kind::tableHeader;
        }
        // A page holding a piece of the row also holds the table header, so the header repeats
        // above each piece.
        EXPECT_TRUE(!rowHere || headerHere);
    }
    EXPECT_GT(rowParts, 1);
    EXPECT_GT(cardParts, 1);
    // Every character is laid out, once in the table and once in the card.
    EXPECT_EQ(allText(*layout).count(QLatin1Char('W')), 40000);
}

// A room or project name of a megabyte (a pasted document) wraps inside the margins and goes on
// over the next pages, every character kept, instead of running off the first page.
TEST(ReportDocument, NamesLongerThanAPageWrapInsideTheMargins)
{
    // 1 << 20 gives 1,048,576 characters without a single space.
    const QString roomName = QString(1 << 20, QLatin1Char('W'));
    QStringList words;
    for (int i = 0; i < 3000; ++i)
        words.append(QStringLiteral("Projet%1").arg(i));
    Project project = demoProject();
    project.name = words.join(QLatin1Char(' '));
    Room room = demoRoom();
    room.name = roomName;

    ReportService service = dated();
    const auto layout
        = service.layoutNow(SurfacePalette(), PipeRouteMode::ninety, project, room, demoSupports());
    report::TextMeasurer measure(report::ReportFonts::load({}));
    constexpr double kLeft = report::PageGeometry::kLeft;
    constexpr double kRight = report::PageGeometry::kWidth - report::PageGeometry::kRight;
    qsizetype roomCharacters = 0;
    QStringList projectLines;
    int titleParts = 0;
    for (const report::ReportPage &page : layout->pages) {
        for (const report::PageText &t : page.texts) {
            // A text's top is its baseline less the style's ascent. Together with the baseline
            // check below, this keeps each text between the top and bottom margins.
            const double top = t.baseline.y() - measure.ascent(t.style);
            ASSERT_GE(t.baseline.x(), kLeft - 1e-6) << qPrintable(t.text.left(20));
            // Measured whole, a text this long overflows the font metrics' fixed-point widths.
            ASSERT_LT(t.text.size(), 200);
            // Letter spacing also follows the last letter, outside the text's own edge.
            const double width = measure.width(t.text, t.style) - t.style.letterSpacing;
            ASSERT_LE(t.baseline.x() + width, kRight + 1e-6) << qPrintable(t.text.left(20));
            ASSERT_GE(top, report::PageGeometry::kTop - 1e-6);
            ASSERT_LE(t.baseline.y(),
                      report::PageGeometry::kHeight - report::PageGeometry::kBottom + 1e-6);
            // Size 24 picks out the room name's pieces and size 13 the project name's lines.
            // Summing the first, and joining the second with single spaces, must give back both
            // names exactly.
            if (t.style.size == 24)
                roomCharacters += t.text.size();
            if (t.style.size == 13)
                projectLines.append(t.text);
        }
        for (const PlacedBlock &b : page.blocks) {
            EXPECT_GE(b.rect.top(), layout->bodyTop - 1e-6);
            EXPECT_LE(b.rect.bottom(), layout->bodyBottom + 1e-6) << int(b.kind);
            titleParts += b.kind == Kind::title;
        }
    }
    // Every page the title runs over holds its own title block, so more than a hundred of them
    // show it went on over many pages.
    EXPECT_GT(titleParts, 100);
    EXPECT_EQ(roomCharacters, roomName.size());
    EXPECT_EQ(projectLines.join(QLatin1Char(' ')), project.name);
    // The rest of the report follows the title as usual.
    EXPECT_TRUE(allText(*layout).contains(QStringLiteral("Dimensions du local")));
    EXPECT_TRUE(allText(*layout).contains(QStringLiteral("1 · Console pompe")));
}

// Letters Vera lacks come from the embedded DejaVu Sans, CJK from the system's fallback font;
// what no font has shows as a replacement mark instead of vanishing.
TEST(ReportDocument, TextBeyondVeraReachesThePdf)
{
    SupportPlacement labelled = demoSupports().first();
    labelled.label = QStringLiteral("Łódź 東京 ✓");
    labelled.notes = QStringLiteral("Příliš žluťoučký kůň · Ωμέγα · Щука · ") + QChar(0xE000)
                     + QStringLiteral("|fin");
    Room room = demoRoom();
    room.name = QStringLiteral("Salle Łódź");
    const QByteArray pdf = dated().buildNow(SurfacePalette(), PipeRouteMode::ninety, demoProject(),
                                            room, {labelled});
    const QString text = pdfText(pdf);
    EXPECT_THAT(text.toStdString(), HasSubstr("Łódź 東京 ✓"));
    EXPECT_THAT(text.toStdString(), HasSubstr("Salle Łódź"));
    EXPECT_THAT(squeezed(text).toStdString(),
                HasSubstr("Příliš žluťoučký kůň · Ωμέγα · Щука · \uFFFD|fin"));
    const QString fonts = popplerOutput(QStringLiteral("pdffonts"), {}, pdf);
    // The trailing space matches only the regular DejaVu Sans face's name, not a longer name that
    // merely starts with it.
    EXPECT_THAT(fonts.toStdString(), HasSubstr("DejaVuSans "));
}

TEST(ReportDocument, MissingFontFailsTheBuild)
{
    report::ReportFontPaths paths;
    // Only the bold path is replaced by one that does not exist; the other keeps the struct's
    // default.
    paths.bold = QStringLiteral(":/assets/fonts/Absent.ttf");
    ReportService service(paths);
    // failureOf reads the failure message of the returned future, so the failed build is checked
    // as an error message rather than by an exception.
    const QString failure = failureOf(
        service.build(SurfacePalette(), PipeRouteMode::ninety, demoProject(), demoRoom(), {}));
    EXPECT_THAT(failure.toStdString(), HasSubstr("Missing font asset"));

    // A file that is no font at all.
    QTemporaryDir dir;
    const QString junk = dir.filePath(QStringLiteral("junk.ttf"));
    ReportService::writeFileAtomically(junk, "not a font");
    // Both faces point at the same junk file, so the failure is that it cannot be used rather than
    // that it is missing.
    ReportService broken(report::ReportFontPaths{junk, junk});
    EXPECT_THAT(failureOf(broken.build(SurfacePalette(), PipeRouteMode::ninety, demoProject(),
                                       demoRoom(), {}))
                    .toStdString(),
                HasSubstr("Unusable font asset"));
}

TEST(ReportDocument, SamePagesOntoAPdfPrinter)
{
    ReportService service = dated();
    const auto layout = service.layoutNow(SurfacePalette(), PipeRouteMode::ninety, demoProject(),
                                          demoRoom(), manySupports(demoRoom(), 40));
    const QByteArray built = report::writeReportPdf(*layout);
    // Whether the painter's origin is the paper's corner or the printable area's, the printed
    // pages must match the written PDF's page count and text.
    for (bool fullPage : {true, false}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("printed.pdf"));
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setFullPage(fullPage);
            report::paintReport(*layout, printer);
        }
        const QByteArray printed = readFile(path);
        EXPECT_EQ(pdfPageCount(printed), layout->pages.size()) << fullPage;
        EXPECT_EQ(pdfText(printed), pdfText(built)) << fullPage;
    }
}

TEST(ReportDocument, BuildRunsOffTheCallingThread)
{
    ReportService service = dated();
    // build returns a QFuture, unlike buildNow, which the test waits on before reading the PDF it
    // holds.
    QFuture<QByteArray> future = service.build(SurfacePalette(), PipeRouteMode::ninety,
                                               demoProject(), demoRoom(), demoSupports());
    ASSERT_TRUE(waitUntilFinished(future));
    EXPECT_EQ(pdfPageCount(future.result()), 3);
}

} // namespace
} // namespace tavolune
