// The report in English as well as French: the two tables say the same things, every English text
// reaches the report and no French one is left, and the tool writes either language.

#include "services/report/report_layout.h"
#include "services/report/report_service.h"
#include "services/report/report_texts.h"
#include "tests/report/report_fixtures.h"
#include "tests/support/test_support.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tavolune {
namespace {

using namespace testing;
using report::ReportLanguage;
using report::ReportTexts;
using ::testing::HasSubstr;

// Collects the distinct %n markers as a set, so order and repeats don't count: "%2 of %1" and "%1
// of %2" give the same set. Only one digit is read, so "%10" counts as "%1".
QSet<QString> placeholders(const QString &text)
{
    static const QRegularExpression marker(QStringLiteral("%\\d"));
    QSet<QString> found;
    for (auto it = marker.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured());
    return found;
}

TEST(ReportLanguage, BothTablesHoldEveryTextWithTheSamePlaceholders)
{
    const ReportTexts &fr = ReportTexts::of(ReportLanguage::french);
    const ReportTexts &en = ReportTexts::of(ReportLanguage::english);
    // Keys are sorted before comparing so that the order each table lists them in plays no part.
    QStringList frenchKeys = fr.table().keys();
    QStringList englishKeys = en.table().keys();
    frenchKeys.sort();
    englishKeys.sort();
    EXPECT_EQ(frenchKeys, englishKeys);
    // Equal key lists would also pass if both tables were empty, so a lower bound on their size is
    // required.
    EXPECT_GT(frenchKeys.size(), 50);
    int differing = 0;
    for (const QString &key : frenchKeys) {
        SCOPED_TRACE(key.toStdString());
        const QString french = fr.table()(key);
        const QString english = en.table()(key);
        EXPECT_FALSE(french.trimmed().isEmpty());
        EXPECT_FALSE(english.trimmed().isEmpty());
        // A translation that drops or adds a %n loses a value or prints the marker.
        EXPECT_EQ(placeholders(french), placeholders(english));
        // Counting texts that differ catches an English table that is a copy of the French one;
        // some words are spelled the same in both, so not every text has to differ.
        differing += french != english ? 1 : 0;
    }
    EXPECT_GT(differing, 40);
}

TEST(ReportLanguage, CodesNamesDatesAndCounts)
{
    const struct
    {
        const char *code;
        std::optional<ReportLanguage> language;
    } codes[] = {{"fr", ReportLanguage::french},
                 {"en", ReportLanguage::english},
                 {"de", std::nullopt},
                 {"EN", std::nullopt},
                 {"", std::nullopt},
                 {"en ", std::nullopt}};
    // Codes must match exactly: upper case, trailing spaces, empty strings and unsupported
    // languages all give no language.
    for (const auto &c : codes)
        EXPECT_EQ(report::reportLanguageFromCode(QString::fromLatin1(c.code)), c.language)
            << c.code;
    EXPECT_EQ(report::languageCode(ReportLanguage::french), QStringLiteral("fr"));
    EXPECT_EQ(report::languageCode(ReportLanguage::english), QStringLiteral("en"));

    const ReportTexts &fr = ReportTexts::of(ReportLanguage::french);
    const ReportTexts &en = ReportTexts::of(ReportLanguage::english);
    // French counts nothing in the singular, English in the plural.
    const struct
    {
        int n;
        const char *french;
        const char *english;
    } counts[] = {{0, "0 support", "0 supports"},
                  {1, "1 support", "1 support"},
                  {2, "2 supports", "2 supports"},
                  {150, "150 supports", "150 supports"}};
    for (const auto &c : counts) {
        // French puts 0 in the singular and English puts it in the plural, so 0 is the case that
        // tells the two rules apart.
        EXPECT_EQ(fr.supportCount(c.n), QLatin1String(c.french));
        EXPECT_EQ(en.supportCount(c.n), QLatin1String(c.english));
    }
    // French dates are day/month/year and English dates are ISO, both zero-padded.
    EXPECT_EQ(fr.date(QDate(2025, 3, 5)), QStringLiteral("05/03/2025"));
    EXPECT_EQ(en.date(QDate(2025, 3, 5)), QStringLiteral("2025-03-05"));
    EXPECT_EQ(en.surfaceName(MountSurface::yMax), QStringLiteral("North wall"));
    EXPECT_EQ(en.originCorner(OriginCorner::topRight), QStringLiteral("top right corner"));

    Room room = demoRoom();
    room.name = QStringLiteral("Salle 1");
    // With no language given, the file name is French. The space in "Salle 1" becomes an
    // underscore.
    EXPECT_EQ(ReportService::filename(room), QStringLiteral("Rapport_TavolunePlus_Salle_1.pdf"));
    EXPECT_EQ(ReportService::filename(room, ReportLanguage::french),
              QStringLiteral("Rapport_TavolunePlus_Salle_1.pdf"));
    EXPECT_EQ(ReportService::filename(room, ReportLanguage::english),
              QStringLiteral("Report_TavolunePlus_Salle_1.pdf"));
    room.name = QString();
    // An empty room name falls back to a fixed word, "Survey" in English.
    EXPECT_EQ(ReportService::filename(room, ReportLanguage::english),
              QStringLiteral("Report_TavolunePlus_Survey.pdf"));
}

// ---- Every text of an English report --------------------------------------------------------

Project englishProject()
{
    // Every free-text project field gets an English value, so no French word from the demo data
    // can reach the report and be taken for an untranslated text.
    Project project = demoProject();
    project.name = QStringLiteral("Plant room upgrade");
    project.reference = QStringLiteral("REF-7");
    project.site = QStringLiteral("Block B");
    project.author = QStringLiteral("Sam Lee");
    project.revision = QStringLiteral("C");
    return project;
}

// Every surface, two pipe saddles (a route), a comment, and comments longer than a page (cards
// continued over pages, one with a label too long to repeat), in a room with swapped axes.
QList<SupportPlacement> everyKindOfSupport(const Room &room)
{
    // One plate per surface, the n-th at (1000n, 800n) mm and 1200 mm high except on the floor,
    // followed by a two-saddle route on the floor.
    QList<SupportPlacement> supports;
    int n = 0;
    for (MountSurface surface : allMountSurfaces()) {
        ++n;
        SupportPlacement s = plate(QStringLiteral("S-%1").arg(n), surface, 1000.0 * n, 800.0 * n,
                                   surface == MountSurface::floor ? 0 : 1200);
        supports.append(s);
    }
    supports.append(pipeSaddle(QStringLiteral("P-1"), 2000, 3000, 0, 1));
    supports.append(pipeSaddle(QStringLiteral("P-2"), 6000, 3000, 0, 2));
    supports[0].notes = QStringLiteral("Check the clearance before drilling.");
    // The note is 40 characters repeated 400 times, 16,000 characters in all, which is enough to
    // carry its card over several pages.
    supports[1].notes = QStringLiteral("Anchor spacing to be confirmed on site. ").repeated(400);
    // A 27-character phrase repeated 6 times makes a 162-character label, too long to repeat on
    // continued cards.
    supports[2].label = QStringLiteral("Bracket for the cable tray ").repeated(6);
    supports[2].notes = supports[1].notes;
    for (SupportPlacement &s : supports) {
        s.roomId = room.id;
        s.model = QStringLiteral("Standard plate"); // a record's own default model is French
    }
    return supports;
}

// Supports crowded so that figures get detail sheets: a whole room of them, and tight clusters
// whose overview is detailed in one area, two, or a range of them.
QList<QList<SupportPlacement>> crowdedRooms(const Room &room)
{
    QList<QList<SupportPlacement>> rooms;
    // The 150 supports from manySupports carry "Platine" labels, which are French words, so they
    // are renamed before expectEnglishOnly scans the report.
    QList<SupportPlacement> many = manySupports(room, 150);
    for (int i = 0; i < many.size(); ++i) {
        many[i].label = QStringLiteral("S%1").arg(i + 1); // the fixture's labels are French
        many[i].model = QStringLiteral("Standard plate");
    }
    rooms.append(many);
    // Each cluster sits on a 20 mm grid, five per row, around (4000, 3000): support 12 is at
    // (4040, 3040). Growing sizes push the overview into one detailed area, then two, then a
    // range.
    for (int size : {3, 5, 8, 12, 20, 40}) {
        QList<SupportPlacement> cluster;
        for (int i = 0; i < size; ++i)
            cluster.append(plate(QStringLiteral("C%1").arg(i), MountSurface::floor,
                                 4000 + 20 * (i % 5), 3000 + 20 * (i / 5), 0));
        for (SupportPlacement &s : cluster)
            s.model = QStringLiteral("Standard plate");
        rooms.append(cluster);
    }
    return rooms;
}

// Every word the report shows, the figures' own texts included, one block a line.
QString reportWords(const report::ReportLayout &layout)
{
    // The title and keywords come first because they are document fields, not page texts.
    QStringList out{layout.title, layout.keywords};
    for (const report::ReportPage &page : layout.pages) {
        for (const report::PageText &t : page.texts)
            out.append(t.text);
        // Figures are scanned too, but only their text primitives are kept.
        for (const report::PageFigure &f : page.figures)
            for (const report::FigurePrimitive &p : f.figure->items)
                if (p.kind == report::FigurePrimitive::Kind::text)
                    out.append(p.text);
    }
    return out.join(QLatin1Char('\n'));
}

// Words of the French report that are no English words. Support, Surface, Rotation, Date, Page
// and Site are spelled alike in both languages.
const QStringList kFrenchWords
    = QStringLiteral("Rapport RAPPORT implantation IMPLANTATION technique Sol "
                     "Plafond Voile Mur Coordonnées Dimensions local Origine coin "
                     "bas haut gauche droite inversés Vue vue Repères numérotés "
                     "Fiches fiches Platine platines Tuyauterie hauteur ordre "
                     "trous Entraxes Commentaire Référence RÉFÉRENCE Auteur AUTEUR "
                     "Révision RÉVISION zone ZONE Zone zones encadrée encadrées "
                     "détail détaillée suite Seuls grisés schématique échelle "
                     "l’échelle dessus perspective Releve et à au sur")
          .split(QLatin1Char(' '));

void expectEnglishOnly(const QString &words)
{
    for (const QString &word : kFrenchWords) {
        // A word counts only when neither neighbour is a word character or an apostrophe, so "Sol"
        // inside "Solid" or "au" after an apostrophe is not reported.
        const QRegularExpression whole(QStringLiteral("(^|[^\\w’'])")
                                       + QRegularExpression::escape(word)
                                       + QStringLiteral("($|[^\\w’'])"));
        EXPECT_FALSE(whole.match(words).hasMatch()) << "French word: " << word.toStdString();
    }
    // A text missing from the English table reads as its key (the French table has them all).
    for (const QString &key : ReportTexts::of(ReportLanguage::french).table().keys())
        EXPECT_FALSE(QRegularExpression(QStringLiteral("\\b") + key + QStringLiteral("\\b"))
                         .match(words)
                         .hasMatch())
            << "table key: " << key.toStdString();
}

// A format found in the words, its values anything and its spaces where lines wrap.
bool formatShown(const QString &format, const QString &words)
{
    QStringList parts;
    // The literal text between the %n markers is kept. Each space becomes \s+ so that a wrapped
    // line still matches, and the pieces are joined by a lazy .*? that stands for any value. "%1
    // supports" becomes ".*?\s+supports".
    for (const QString &literal : format.split(QRegularExpression(QStringLiteral("%\\d")))) {
        QStringList spaced;
        for (const QString &piece : literal.split(QLatin1Char(' ')))
            spaced.append(QRegularExpression::escape(piece));
        parts.append(spaced.join(QStringLiteral("\\s+")));
    }
    // Meta labels are shown in capitals.
    return QRegularExpression(parts.join(QStringLiteral(".*?")),
                              QRegularExpression::CaseInsensitiveOption)
        .match(QString(words).replace(QLatin1Char('\n'), QLatin1Char(' ')))
        .hasMatch();
}

TEST(ReportLanguage, EnglishReportsShowEveryEnglishTextAndNoFrenchOne)
{
    ReportService service;
    // A fixed date makes the "2025-03-05" check at the end independent of the day the test runs.
    service.setReportDate(QDate(2025, 3, 5));
    service.setLanguage(ReportLanguage::english);
    Room room = demoRoom();
    room.name = QStringLiteral("Room 12");
    Room swapped = room;
    // Swapped axes and a top-right origin bring out the texts that only rooms like this show.
    swapped.swapXY = true;
    swapped.originCorner = OriginCorner::topRight;

    QList<QString> all;
    // Lays out synchronously, checks that every layout reports the "en" language code, and gathers
    // its words for the checks below.
    const auto laidOut = [&](const Room &r, const QList<SupportPlacement> &supports) {
        const auto layout = service.layoutNow(SurfacePalette(), PipeRouteMode::ninety,
                                              englishProject(), r, supports);
        EXPECT_EQ(layout->language, QStringLiteral("en"));
        all.append(reportWords(*layout));
        return layout;
    };
    // The same service builds every layout, so all of them share the English language and the date
    // set above.
    laidOut(swapped, everyKindOfSupport(swapped));
    SupportPlacement single = plate(QStringLiteral("S-1"), MountSurface::floor, 100, 100, 0);
    single.model = QStringLiteral("Standard plate");
    laidOut(room, {single});
    // Each origin corner once: the origin sentence names it.
    const OriginCorner corners[] = {OriginCorner::bottomLeft, OriginCorner::bottomRight,
                                    OriginCorner::topLeft, OriginCorner::topRight};
    // Cycles the four corners over the seven crowded rooms (the 150-support room and six
    // clusters), so each corner is named at least once.
    int turn = 0;
    for (const QList<SupportPlacement> &crowd : crowdedRooms(room)) {
        Room cornered = room;
        cornered.originCorner = corners[turn++ % 4];
        laidOut(cornered, crowd);
    }
    // Each report is checked on its own so that a failure shows which layout held the French word.
    for (const QString &words : all)
        expectEnglishOnly(words);

    // Every English text reached one of these reports (the date format and the file name are
    // not shown on the pages).
    const QString words = all.join(QLatin1Char('\n'));
    const ReportTexts &en = ReportTexts::of(ReportLanguage::english);
    QStringList missing;
    // The check is made against all reports together: a text counts as shown if any one of them
    // contains it.
    for (const QString &key : en.table().keys()) {
        // The cover and contents of a project report: shown by project_report_test.
        if (key == QLatin1String("dateFormat") || key.startsWith(QLatin1String("fileName"))
            || key.startsWith(QLatin1String("project")))
            continue;
        // Compares the format as written, placeholders included, against the words shown, so an
        // English text that is never used shows up in the missing list.
        if (!formatShown(en.table()(key), words))
            missing.append(key);
    }
    EXPECT_TRUE(missing.isEmpty())
        << "never shown: " << missing.join(QLatin1Char(' ')).toStdString();
    EXPECT_THAT(words.toStdString(), HasSubstr("2025-03-05"));
    // The title joins the fixed report title and the room name.
    EXPECT_THAT(words.toStdString(), HasSubstr("Tavolune+ report - Room 12"));
}

TEST(ReportLanguage, TheEnglishPdfReadsInEnglish)
{
    ReportService service;
    service.setReportDate(QDate(2025, 3, 5));
    service.setLanguage(ReportLanguage::english);
    Room room = demoRoom();
    room.name = QStringLiteral("Room 12");
    QList<SupportPlacement> supports = everyKindOfSupport(room);
    supports += crowdedRooms(room).first();
    const QByteArray pdf = service.buildNow(SurfacePalette(), PipeRouteMode::ninety,
                                            englishProject(), room, supports);
    // When this variable is set, the English PDF is also written to that path so it can be looked
    // at by hand.
    const QString out = qEnvironmentVariable("TAVOLUNE_REPORT_EN_OUT");
    if (!out.isEmpty())
        ReportService::writeFileAtomically(out, pdf);

    // What a reader of the file gets: poppler's text, the document information, the language.
    const QString text = pdfText(pdf);
    expectEnglishOnly(text);
    for (const char *expected : {"SETTING-OUT REPORT", "Room dimensions", "Top view",
                                 "Support coordinates (mm)", "Support sheets", "North wall",
                                 "Pipework: height 300 mm", "Tavolune+ · Technical report"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    const std::string info = popplerOutput(QStringLiteral("pdfinfo"), {}, pdf).toStdString();
    // pdfinfo pads its labels to a fixed column, so the whole line is matched, through to the
    // newline.
    EXPECT_THAT(info, HasSubstr("Title:           Tavolune+ report - Room 12\n"));
    EXPECT_THAT(info, HasSubstr("Keywords:        Tavolune+, setting-out report, Plant room "
                                "upgrade, Room 12, REF-7, Block B\n"));
    // The language tag is checked in the raw PDF bytes rather than through a tool.
    EXPECT_TRUE(pdf.contains("/Lang (en)"));

    // The French report names its language too, and is French by default.
    ReportService french;
    // A service whose language is never set builds French, and an empty support list is enough to
    // check the heading and the tag.
    const QByteArray frenchPdf
        = french.buildNow(SurfacePalette(), PipeRouteMode::ninety, englishProject(), room, {});
    EXPECT_TRUE(frenchPdf.contains("/Lang (fr)"));
    EXPECT_TRUE(pdfText(frenchPdf).contains(QStringLiteral("RAPPORT D'IMPLANTATION")));
}

// ---- tavolune-tool report --lang -----------------------------------------------------------

struct ToolRun
{
    // -1 stands for a process that did not exit normally, so it can never equal a real exit code.
    int status = -1;
    QString err;
};

// Runs the tool with an environment built from the temporary home, allows it two minutes, and
// keeps only its exit code and standard error.
ToolRun runTool(const QTemporaryDir &home, const QStringList &arguments)
{
    QProcess process;
    process.setProcessEnvironment(programEnvironment(home));
    process.start(QStringLiteral(TAVOLUNE_TOOL_PATH), arguments);
    EXPECT_TRUE(process.waitForFinished(120000));
    ToolRun run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

TEST(ReportLanguage, ToolWritesTheLanguageAskedForElseTheProjectsChoice)
{
    QTemporaryDir home;
    TempDatabases dbs;
    const QString database = dbs.databasePath();
    // Every run reports on the same demo project and room in one database and writes into the
    // temporary home; only the options and the file name change.
    const auto report = [&](const QStringList &options, const QString &name) {
        const QString path = home.filePath(name);
        const ToolRun run = runTool(
            home,
            QStringList{QStringLiteral("--database"), database, QStringLiteral("report")} + options
                + QStringList{QStringLiteral("demo-project"), QStringLiteral("demo-room"), path});
        return std::pair{run, path};
    };
    // The language is read from the heading of the PDF text: "?" when neither heading appears,
    // which also covers a missing or unreadable file.
    const auto header = [](const QString &path) {
        const QString text = pdfText(readFile(path));
        return text.contains(QStringLiteral("SETTING-OUT REPORT"))       ? QStringLiteral("en")
               : text.contains(QStringLiteral("RAPPORT D'IMPLANTATION")) ? QStringLiteral("fr")
                                                                         : QStringLiteral("?");
    };

    const auto [english, englishPath]
        = report({QStringLiteral("--lang"), QStringLiteral("en")}, QStringLiteral("en.pdf"));
    ASSERT_EQ(english.status, 0) << english.err.toStdString();
    EXPECT_EQ(header(englishPath), QStringLiteral("en"));
    // With no option and nothing stored for the project, the report is French.
    const auto [plain, plainPath] = report({}, QStringLiteral("plain.pdf"));
    ASSERT_EQ(plain.status, 0) << plain.err.toStdString();
    EXPECT_EQ(header(plainPath), QStringLiteral("fr"));

    // Refused values: an unsupported language, upper case, and an empty value. Each must exit with
    // status 2, start its error with the fixed message, and leave no file behind.
    for (const QStringList &wrong : {QStringList{QStringLiteral("--lang"), QStringLiteral("de")},
                                     QStringList{QStringLiteral("--lang=EN")},
                                     QStringList{QStringLiteral("--lang"), QString()}}) {
        SCOPED_TRACE(wrong.join(QLatin1Char(' ')).toStdString());
        const auto [refused, refusedPath] = report(wrong, QStringLiteral("wrong.pdf"));
        EXPECT_EQ(refused.status, 2);
        EXPECT_TRUE(refused.err.startsWith(QStringLiteral("tavolune-tool: report: --lang takes "
                                                          "fr or en, not \"")))
            << refused.err.toStdString();
        EXPECT_FALSE(QFile::exists(refusedPath));
    }

    // The project's own choice, as the application stores it; --lang still wins over it.
    {
        // Stores the project's choice under "report_language_" followed by the project id, and
        // closes the store before the tool opens the same database.
        const std::shared_ptr<LocalStore> store = dbs.openStore();
        await(store->setSetting(QStringLiteral("report_language_demo-project"),
                                QStringLiteral("en")));
        await(store->close());
    }
    // With no option, the stored "en" is used.
    const auto [stored, storedPath] = report({}, QStringLiteral("stored.pdf"));
    ASSERT_EQ(stored.status, 0) << stored.err.toStdString();
    EXPECT_EQ(header(storedPath), QStringLiteral("en"));
    // An explicit --lang=fr overrides the stored choice.
    const auto [asked, askedPath] = report({QStringLiteral("--lang=fr")}, QStringLiteral("fr.pdf"));
    ASSERT_EQ(asked.status, 0) << asked.err.toStdString();
    EXPECT_EQ(header(askedPath), QStringLiteral("fr"));
}

} // namespace
} // namespace tavolune
