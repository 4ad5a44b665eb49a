/*
 * Tests the project report. Its layout runs cover, contents, then each room's own report in
 * natural order of room name. It also covers contents spread over several pages, the report
 * language, and oversized or blank names. Saving goes through a scripted file chooser registered
 * in `PlatformRegistry`, and `readProjectReportData` reads rooms, route modes and photos from a
 * temporary store. The helpers find texts on laid-out pages: a room's title, and the page number
 * printed beside a name in the contents.
 */
#include "core/settings_keys.h"
#include "platform/file_chooser_service.h"
#include "platform/platform_registry.h"
#include "services/report/project_cover.h"
#include "services/report/project_report.h"
#include "services/report/report_document.h"
#include "services/report/report_layout.h"
#include "tests/report/report_fixtures.h"
#include "tests/support/test_support.h"

#include <QPromise>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

namespace tavolune {
namespace {

using namespace testing;
using report::PlacedBlock;
using report::ProjectReportLayout;
using report::ReportPage;
using ::testing::HasSubstr;

// A fixed date, so the cover can be checked for 05/03/2025 in French or 2025-03-05 in English.
const QDate kDate(2025, 3, 5);

// A 6000 by 4000 by 3000 room whose id is derived from its name. It gets `supports` generated
// placements, the ninety route mode and no photos.
ProjectReportRoom roomWith(const QString &name, int supports)
{
    Room room(QStringLiteral("room-") + name, demoProject().id, name, 6000, 4000, 3000);
    return ProjectReportRoom{room, manySupports(room, supports), PipeRouteMode::ninety, {}};
}

ProjectReportData projectWith(const QList<ProjectReportRoom> &rooms)
{
    return ProjectReportData{SurfacePalette(), demoProject(), rooms};
}

// A project report service whose report date is pinned to `kDate`.
ProjectReportService dated()
{
    ProjectReportService service;
    service.setReportDate(kDate);
    return service;
}

// The page's texts in the order they were placed.
QStringList textsOf(const ReportPage &page)
{
    QStringList out;
    for (const report::PageText &t : page.texts)
        out.append(t.text);
    return out;
}

// The texts of a page without its page number: what stays the same when the page moves.
QStringList textsWithoutNumber(const ReportPage &page)
{
    QStringList out = textsOf(page);
    // `pageNumberText` indexes `texts`, negative when the page has no number. Removing it lets a
    // page be compared with the same page of the room's standalone report, whose numbering
    // differs.
    if (page.pageNumberText >= 0)
        out.removeAt(page.pageNumberText);
    return out;
}

// The room's name as the title of a room report's first page.
bool opensRoom(const ReportPage &page, const QString &name)
{
    // A page opens a room when a size-24 text equal to the name has its baseline inside a title
    // block.
    for (const PlacedBlock &block : page.blocks) {
        if (block.kind != PlacedBlock::Kind::title)
            continue;
        for (const report::PageText &t : page.texts) {
            if (t.text == name && t.style.size == 24 && block.rect.contains(t.baseline))
                return true;
        }
    }
    return false;
}

// The page number the contents shows on the line of that room: the number on the baseline of
// the name's first line.
int contentsNumberOf(const ReportPage &page, const QString &name)
{
    // For each text equal to the name, looks for another text that parses as an integer on the
    // same baseline height. Returns -1 when the name is absent or has no number beside it.
    for (const report::PageText &t : page.texts) {
        if (t.text != name)
            continue;
        for (const report::PageText &n : page.texts) {
            bool ok = false;
            const int number = n.text.toInt(&ok);
            if (ok && &n != &t && qFuzzyCompare(n.baseline.y(), t.baseline.y()))
                return number;
        }
    }
    return -1;
}

void expectWholeNumbering(const QList<ReportPage> &pages)
{
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // `ASSERT` stops at the first unnumbered page, since indexing `texts` with a negative
        // index would be invalid.
        ASSERT_GE(pages[i].pageNumberText, 0) << "page " << i + 1;
        EXPECT_EQ(pages[i].texts[pages[i].pageNumberText].text,
                  QStringLiteral("Page %1 / %2").arg(i + 1).arg(pages.size()));
    }
}

// Cover, contents, then each room in natural order of its name, each exactly its own report's
// pages; the contents give the page where each one starts and the footers count the whole.
TEST(ProjectReport, PageOrderAndContents)
{
    // Rooms are given out of order. Natural order puts Chaufferie first and Local 2 before Local
    // 10, comparing the digits as numbers rather than as text.
    const ProjectReportData data = projectWith({roomWith(QStringLiteral("Local 10"), 30),
                                                roomWith(QStringLiteral("Local 2"), 0),
                                                roomWith(QStringLiteral("Chaufferie"), 12)});
    const auto laid = dated().layoutNow(data);
    const QList<ReportPage> &pages = laid->document.pages;

    EXPECT_THAT(textsOf(pages[0]), ::testing::Contains(QStringLiteral("Rapport du projet")));
    EXPECT_THAT(textsOf(pages[0]), ::testing::Contains(demoProject().name));
    EXPECT_THAT(textsOf(pages[0]), ::testing::Contains(QStringLiteral("05/03/2025")));
    EXPECT_THAT(textsOf(pages[1]), ::testing::Contains(QStringLiteral("Sommaire")));
    // With one contents page after the cover, the first room starts on page 3.
    ASSERT_EQ(laid->contentsPageCount, 1);

    const QStringList order{QStringLiteral("Chaufferie"), QStringLiteral("Local 2"),
                            QStringLiteral("Local 10")};
    ASSERT_EQ(laid->rooms.size(), order.size());
    // Fonts for laying out each room alone, so its standalone pages can be compared with its pages
    // in the project report.
    const report::ReportFonts fonts = report::ReportFonts::load({});
    int expectedFirst = 3;
    for (int i = 0; i < order.size(); ++i) {
        const report::ProjectReportRoomPlace &place = laid->rooms[i];
        SCOPED_TRACE(order[i].toStdString());
        EXPECT_EQ(place.roomName, order[i]);
        EXPECT_EQ(place.firstPage, expectedFirst);
        EXPECT_EQ(place.contentsPage, 2);
        EXPECT_EQ(contentsNumberOf(pages[1], order[i]), place.firstPage);
        // Page numbers are 1-based, so page n is `pages[n - 1]`.
        EXPECT_TRUE(opensRoom(pages[place.firstPage - 1], order[i]));

        // The room's pages are its own report's pages, in order, unchanged but for the number.
        const ProjectReportRoom &source
            = *std::find_if(data.rooms.begin(), data.rooms.end(),
                            [&](const ProjectReportRoom &r) { return r.room.name == order[i]; });
        report::ReportInput input;
        input.project = &data.project;
        input.room = &source.room;
        input.supports = &source.supports;
        input.today = kDate;
        // The same room, supports, project and date laid out as a single room report.
        const report::ReportLayout alone = report::layoutReport(input, fonts);
        ASSERT_EQ(place.pageCount, alone.pages.size());
        for (int k = 0; k < alone.pages.size(); ++k)
            EXPECT_EQ(textsWithoutNumber(pages[place.firstPage - 1 + k]),
                      textsWithoutNumber(alone.pages[k]))
                << "page " << k + 1 << " of the room";
        // Rooms follow one another with no gap: if Chaufferie took 2 pages from page 3, Local 2
        // would start on page 5.
        expectedFirst += place.pageCount;
    }
    // The document holds only the cover, the contents and the rooms' pages.
    EXPECT_EQ(pages.size(), expectedFirst - 1);
    expectWholeNumbering(pages);
    EXPECT_EQ(laid->document.title, QStringLiteral("Rapport Tavolune+ - ") + demoProject().name);
    EXPECT_EQ(laid->document.author, demoProject().author);
}

// More rooms than one contents page holds: the contents go on, and every number still points at
// the right page.
TEST(ProjectReport, ContentsOverSeveralPages)
{
    QList<ProjectReportRoom> rooms;
    // Sixty rooms added from Local 60 down to Local 1, so they must be sorted back to Local 1
    // through Local 60.
    for (int i = 60; i >= 1; --i)
        rooms.append(roomWith(QStringLiteral("Local %1").arg(i), 0));
    const auto laid = dated().layoutNow(projectWith(rooms));
    const QList<ReportPage> &pages = laid->document.pages;
    ASSERT_GE(laid->contentsPageCount, 2);
    // `pages[2]` is the third page, the first continuation of the contents.
    EXPECT_THAT(textsOf(pages[2]), ::testing::Contains(QStringLiteral("Sommaire (suite)")));
    ASSERT_EQ(laid->rooms.size(), 60);
    for (int i = 0; i < 60; ++i) {
        const report::ProjectReportRoomPlace &place = laid->rooms[i];
        ASSERT_EQ(place.roomName, QStringLiteral("Local %1").arg(i + 1));
        ASSERT_GE(place.contentsPage, 2);
        // Each room's contents line lies on one of the contents pages, which run from page 2 to
        // page 1 + `contentsPageCount`.
        ASSERT_LE(place.contentsPage, 1 + laid->contentsPageCount);
        EXPECT_EQ(contentsNumberOf(pages[place.contentsPage - 1], place.roomName), place.firstPage);
        EXPECT_TRUE(opensRoom(pages[place.firstPage - 1], place.roomName));
    }
    // Room pages begin right after the last contents page.
    EXPECT_EQ(laid->rooms.first().firstPage, 2 + laid->contentsPageCount);
    // No contents line runs into the footer.
    for (int c = 1; c <= laid->contentsPageCount; ++c)
        for (const PlacedBlock &block : pages[c].blocks)
            EXPECT_LE(block.rect.bottom(), laid->document.bodyBottom + 1e-6);
    expectWholeNumbering(pages);
}

// A project without rooms still gives a document that says so; a room without supports gives
// its report as today (the header row of the table alone).
TEST(ProjectReport, NoRoomsAndNoSupports)
{
    // A project without rooms gives the cover plus one page saying it has none, so the footer
    // reads "Page 2 / 2".
    const QByteArray empty = dated().buildNow(projectWith({}));
    ASSERT_TRUE(empty.startsWith("%PDF-"));
    EXPECT_EQ(pdfPageCount(empty), 2);
    const QString emptyText = pdfText(empty);
    EXPECT_THAT(emptyText.toStdString(), HasSubstr("Rapport du projet"));
    EXPECT_THAT(emptyText.toStdString(), HasSubstr("Ce projet ne contient aucun local."));
    EXPECT_THAT(emptyText.toStdString(), HasSubstr("Page 2 / 2"));

    const ProjectReportData bare = projectWith({roomWith(QStringLiteral("Réserve vide"), 0)});
    const auto laid = dated().layoutNow(bare);
    const QByteArray pdf = report::writeReportPdf(laid->document);
    EXPECT_EQ(pdfPageCount(pdf), laid->document.pages.size());
    const QString text = pdfText(pdf);
    EXPECT_THAT(text.toStdString(), HasSubstr("Réserve vide"));
    // "0 support" also matches longer forms that start with it, so the check only requires the
    // zero count to be printed.
    EXPECT_THAT(text.toStdString(), HasSubstr("0 support"));
    EXPECT_THAT(
        text.toStdString(),
        HasSubstr(QStringLiteral("Page %1 / %1").arg(laid->document.pages.size()).toStdString()));
}

// In the project's report language, cover and contents as much as every room.
TEST(ProjectReport, EnglishThroughout)
{
    ProjectReportData data = projectWith(
        {roomWith(QStringLiteral("Boiler room"), 2), roomWith(QStringLiteral("Store"), 0)});
    data.language = report::ReportLanguage::english;
    // A raw status value that the English cover must print as "Completed".
    data.project.status = QStringLiteral("completed");
    const auto laid = dated().layoutNow(data);
    EXPECT_EQ(laid->document.language, QStringLiteral("en"));
    const QList<ReportPage> &pages = laid->document.pages;
    for (const char *expected : {"Project report", "STATUS", "Completed", "2025-03-05"})
        EXPECT_THAT(textsOf(pages[0]), ::testing::Contains(QString::fromUtf8(expected)));
    EXPECT_THAT(textsOf(pages[1]), ::testing::Contains(QStringLiteral("Contents")));
    EXPECT_THAT(textsOf(pages[1]), ::testing::Contains(QStringLiteral("0 supports")));
    QStringList all;
    for (const ReportPage &page : pages)
        all += textsOf(page);
    // No French wording may appear on any page. "Local sans" is the start of the French label for
    // a room without a name.
    for (const char *french : {"Rapport", "Sommaire", "Terminé", "Locaux", "Local sans"})
        EXPECT_FALSE(all.join(QLatin1Char('\n')).contains(QString::fromUtf8(french))) << french;
    // "Store" sorts after "Boiler room", so its place is `rooms[1]`.
    EXPECT_EQ(contentsNumberOf(pages[1], QStringLiteral("Store")), laid->rooms[1].firstPage);
}

// Names pasted from a whole document keep the cover and the contents on their pages; a name of
// blanks is listed as having none.
TEST(ProjectReport, HugeAndBlankNamesStayReadable)
{
    ProjectReportData data = projectWith(
        {roomWith(QString(20000, QLatin1Char('x')), 1), roomWith(QStringLiteral("   "), 0)});
    data.project.name = QStringLiteral("Projet ") + QString(100000, QLatin1Char('n'));
    data.project.site = QString(5000, QLatin1Char('s'));
    const auto laid = dated().layoutNow(data);
    const QList<ReportPage> &pages = laid->document.pages;
    // The oversized names still fit on a single contents page.
    EXPECT_EQ(laid->contentsPageCount, 1);
    report::TextMeasurer measure(laid->document.fonts);
    // Only the cover and the contents are checked here. Each baseline must sit above the bottom
    // margin, and each text's right edge must stay within the right margin, with half a point of
    // tolerance.
    for (int p = 0; p < 2; ++p) {
        for (const report::PageText &t : pages[p].texts) {
            EXPECT_LE(t.baseline.y(),
                      report::PageGeometry::kHeight - report::PageGeometry::kBottom);
            // Letter spacing also follows the last letter: the right edge is the letter's own.
            EXPECT_LE(t.baseline.x() + measure.width(t.text, t.style) - t.style.letterSpacing,
                      report::PageGeometry::kWidth - report::PageGeometry::kRight + 0.5)
                << t.text.left(40).toStdString();
        }
    }
    // The oversized cover texts are cut short with an ellipsis.
    EXPECT_THAT(textsOf(pages[0]).join(QString()).toStdString(), HasSubstr("…"));
    ASSERT_EQ(laid->rooms.size(), 2);
    // The blank name sorts first and keeps its raw value as `roomName`, while the contents print
    // it as "Local sans nom".
    EXPECT_EQ(laid->rooms[0].roomName, QStringLiteral("   "));
    EXPECT_EQ(contentsNumberOf(pages[1], QStringLiteral("Local sans nom")),
              laid->rooms[0].firstPage);
}

// A future that is already finished with `value`, so `await` on it returns at once.
template<typename T>
QFuture<T> ready(T value)
{
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
}

// Stands in for the platform file chooser. Opening always cancels. Saving records the title and
// suggested name it was given and answers with `answer`, where `std::nullopt` means the user
// cancelled.
class ScriptedChooser final : public FileChooserService
{
public:
    std::optional<QString> answer;
    QString title;
    QString suggested;

    QFuture<std::optional<QString>> openFile(const QString &, const QList<FileTypeGroup> &) override
    {
        return ready<std::optional<QString>>(std::nullopt);
    }
    QFuture<std::optional<QString>> saveFile(const QString &t, const QString &s,
                                             const QList<FileTypeGroup> &) override
    {
        title = t;
        suggested = s;
        return ready(answer);
    }
};

class ProjectReportSave : public ::testing::Test
{
protected:
    // A fresh chooser is registered before each test and the registry is cleared after it, so no
    // test sees another test's answers.
    void SetUp() override
    {
        chooser = std::make_shared<ScriptedChooser>();
        PlatformRegistry::instance().registerFileChooser(chooser);
    }
    void TearDown() override { PlatformRegistry::instance().clear(); }

    std::shared_ptr<ScriptedChooser> chooser;
    // Removed along with the fixture, together with any PDF written into it.
    QTemporaryDir dir;
};

// Saved where the user chose, from the rooms read after the choice; a cancel reads nothing; a
// failed read reaches the caller and writes nothing.
TEST_F(ProjectReportSave, SaveCancelAndFailure)
{
    const ProjectReportService service = dated();
    // Counts calls of `gather`, to show that room data is read only after a path was chosen.
    std::atomic<int> gathered = 0;
    const auto gather = [&gathered] {
        ++gathered;
        return projectWith({roomWith(QStringLiteral("Local 01"), 3)});
    };

    chooser->answer = std::nullopt;
    // A cancel returns no path and never calls `gather`, but the chooser was still offered a file
    // name built from the project.
    std::optional<QString> none = await(service.save(demoProject(), gather));
    EXPECT_FALSE(none.has_value());
    EXPECT_EQ(gathered, 0);
    EXPECT_EQ(chooser->suggested, QStringLiteral("Rapport_projet_TavolunePlus_Atelier_A.pdf"));

    const QString target = dir.filePath(QStringLiteral("projet.pdf"));
    chooser->answer = target;
    // A chosen path is returned as it was given, after one read whose room shows up in the saved
    // PDF.
    EXPECT_EQ(await(service.save(demoProject(), gather)), target);
    EXPECT_EQ(gathered, 1);
    EXPECT_THAT(pdfText(readFile(target)).toStdString(), HasSubstr("Local 01"));

    const QString other = dir.filePath(QStringLiteral("other.pdf"));
    chooser->answer = other;
    // The reader throws, and its message must reach the caller as the failure, with no file left
    // at the chosen path.
    const QString failure = failureOf(service.save(demoProject(), []() -> ProjectReportData {
        throw StateError(QStringLiteral("store gone"));
    }));
    EXPECT_THAT(failure.toStdString(), HasSubstr("store gone"));
    EXPECT_FALSE(QFile::exists(other));
}

// The store's rooms, their supports and stored styles; an unknown project gives nothing.
TEST(ProjectReportData, ReadFromTheStore)
{
    TempDatabases databases;
    const std::shared_ptr<LocalStore> store = databases.openStore();
    // An unknown project id gives no data at all rather than an empty report.
    EXPECT_FALSE(readProjectReportData(*store, QStringLiteral("nope")).has_value());

    Project project = demoProject();
    project.id = QStringLiteral("project-two-rooms");
    project.name = QStringLiteral("Deux locaux");
    // Local 02 holds all four supports and Local 01 none, so the check below can tell the rooms
    // apart by id.
    const Room full(QStringLiteral("room-full"), project.id, QStringLiteral("Local 02"), 4000, 3000,
                    2800);
    const Room empty(QStringLiteral("room-empty"), project.id, QStringLiteral("Local 01"), 5000,
                     3000, 2800);
    QList<SupportPlacement> supports = manySupports(full, 4);
    for (int i = 0; i < supports.size(); ++i) {
        // Each generated support gets a distinct id and is tied to the full room, so the store
        // files it under that room.
        supports[i].id = QStringLiteral("support-%1").arg(i);
        supports[i].roomId = full.id;
    }
    await(store->insertProjectWithRooms(project, {full, empty}, supports));
    // The route mode is stored per room id. Only the full room gets forty-five, and the empty one
    // must fall back to ninety.
    await(store->setSetting(settingKeys::pipeRouteMode, full.id, QStringLiteral("fortyFive")));

    const std::optional<ProjectReportData> data = readProjectReportData(*store, project.id);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->project.name, project.name);
    ASSERT_EQ(data->rooms.size(), 2);
    // Rooms are matched by id rather than by index, so the check does not depend on the order they
    // are read in.
    for (const ProjectReportRoom &r : data->rooms) {
        SCOPED_TRACE(r.room.name.toStdString());
        const bool isFull = r.room.id == full.id;
        EXPECT_EQ(r.supports.size(), isFull ? 4 : 0);
        EXPECT_EQ(r.mode, isFull ? PipeRouteMode::fortyFive : PipeRouteMode::ninety);
        EXPECT_TRUE(r.photos.isEmpty());
    }
    await(store->close());
}

// The photos come as the room's own report numbers them, unless the project's reports are set
// without them; "auto" and nothing stored print them.
TEST(ProjectReportData, PhotosFollowTheProjectsChoice)
{
    TempDatabases databases;
    const std::shared_ptr<LocalStore> store = databases.openStore();
    Project project = demoProject();
    project.id = QStringLiteral("project-photos");
    const Room room(QStringLiteral("room-photos"), project.id, QStringLiteral("Local"), 4000, 3000,
                    2800);
    QList<SupportPlacement> supports = manySupports(room, 3);
    for (int i = 0; i < supports.size(); ++i) {
        supports[i].id = QStringLiteral("support-%1").arg(i);
        supports[i].roomId = room.id;
    }
    await(store->insertProjectWithRooms(project, {room}, supports));
    // Supports read back in the store's order. The photo goes on the third of them, so the report
    // numbers it 3.
    const QList<SupportPlacement> ordered = await(store->supports(room.id));
    SupportPhoto photo;
    photo.id = QStringLiteral("photo-1");
    photo.caption = QStringLiteral("Ancrage");
    photo.jpeg = QByteArrayLiteral("jpeg");
    photo.thumbnail = QByteArrayLiteral("thumb");
    await(store->addSupportPhotos(ordered.at(2).id, {photo}));

    const struct
    {
        const char *stored; // nullptr: nothing stored
        bool printed;
    } cases[] = {{nullptr, true}, {"auto", true}, {"on", true}, {"off", false}};
    QList<qsizetype> pageCounts;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "nothing");
        if (c.stored) {
            // The photos setting is keyed by the project's id.
            await(store->setSetting(settingKeys::reportPhotos.key(project.id),
                                    QString::fromLatin1(c.stored)));
        }
        const std::optional<ProjectReportData> data = readProjectReportData(*store, project.id);
        ASSERT_TRUE(data.has_value());
        ASSERT_EQ(data->rooms.size(), 1);
        const QList<report::ReportPhoto> &photos = data->rooms.first().photos;
        // Recorded before the `continue`, so every case contributes a page count.
        pageCounts.append(dated().layoutNow(*data)->document.pages.size());
        if (!c.printed) {
            EXPECT_TRUE(photos.isEmpty());
            continue;
        }
        ASSERT_EQ(photos.size(), 1);
        EXPECT_EQ(photos.first().supportNumber, 3);
        EXPECT_EQ(photos.first().supportLabel, ordered.at(2).label);
        EXPECT_EQ(photos.first().caption, photo.caption);
        EXPECT_EQ(photos.first().jpeg, photo.jpeg);
        EXPECT_EQ(photos.first().thumbnail, photo.thumbnail);
    }
    // The photo's own page, as in the room's report.
    EXPECT_EQ(pageCounts.first(), pageCounts.last() + 1);
    await(store->close());
}

} // namespace
} // namespace tavolune
