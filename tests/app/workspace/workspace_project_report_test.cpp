// The report menu's "Rapport du projet": every room of the project, read from the store.

#include "tests/app/workspace/workspace_state_fixture.h"

#include "platform/file_chooser_service.h"
#include "platform/platform_registry.h"

#include <QProcess>
#include <QPromise>
#include <QTemporaryDir>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

// A file chooser whose save dialog stays open until the test calls answer. saveFile counts the
// calls, records the title and the suggested file name, and returns the future of a fresh promise.
// openFile answers at once with no path.
class HeldChooser final : public FileChooserService
{
public:
    int calls = 0;
    QString title;
    QString suggested;
    std::unique_ptr<QPromise<std::optional<QString>>> pending;

    QFuture<std::optional<QString>> openFile(const QString &, const QList<FileTypeGroup> &) override
    {
        return QtFuture::makeReadyFuture(std::optional<QString>());
    }
    QFuture<std::optional<QString>> saveFile(const QString &t, const QString &s,
                                             const QList<FileTypeGroup> &) override
    {
        ++calls;
        title = t;
        suggested = s;
        // Each call replaces the previous promise, so answer only finishes the most recent
        // request.
        pending = std::make_unique<QPromise<std::optional<QString>>>();
        pending->start();
        return pending->future();
    }
    // This must follow a saveFile call, because pending is only created there. A nullopt path
    // stands for a cancelled dialog.
    void answer(std::optional<QString> path)
    {
        pending->addResult(path);
        pending->finish();
    }
};

// Runs the pdftotext tool with "-" as the output, which sends the text to standard output, and
// waits up to 30 s. It returns whatever the tool printed, which is empty if the tool is missing or
// fails.
QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// Guarded like the room's own report; a cancel says nothing; the saved file holds every room of
// the project, not only the open one, and the notice says where it went.
TEST_F(WorkspaceStateTest, ProjectReportHoldsEveryRoomOfTheProject)
{
    auto chooser = std::make_shared<HeldChooser>();
    // The chooser is registered in the shared PlatformRegistry so the state's report code uses it.
    // The registry is cleared at the end so later tests don't get it.
    PlatformRegistry::instance().registerFileChooser(chooser);
    // A copy of the fixture's project under a new id, so that the project holds only the two rooms
    // inserted below.
    Project two = project;
    two.id = QStringLiteral("p-two");
    const Room first(QStringLiteral("ra"), two.id, QStringLiteral("Local A"), 5000, 4000, 3000);
    const Room second(QStringLiteral("rb"), two.id, QStringLiteral("Local B"), 6000, 4000, 3000);
    SupportPlacement inFirst = plate(QStringLiteral("sa"), QStringLiteral("Console A1"));
    inFirst.roomId = first.id;
    SupportPlacement inSecond = plate(QStringLiteral("sb"), QStringLiteral("Console B1"));
    inSecond.roomId = second.id;
    await(store->insertProjectWithRooms(two, {first, second}, {inFirst, inSecond}));
    // The state opens on the second room, yet the report must still list the first room and its
    // support.
    WorkspaceState state(two, second, store, MeasureUnit::mm, SurfacePalette(),
                         Strings::load(QStringLiteral("fr")));
    QObject::connect(&state, &WorkspaceState::notice,
                     [this](const QString &text) { notices.append(text); });
    // fileSaved is folded into the same list as "what path", so a single string comparison checks
    // both the message and the location.
    QObject::connect(&state, &WorkspaceState::fileSaved,
                     [this](const QString &what, const QString &path) {
                         notices.append(what + QLatin1Char(' ') + path);
                     });
    state.start();
    settle(state);

    state.saveProjectReport();
    // Generation counts as busy as soon as the request starts, before the chooser has answered.
    EXPECT_TRUE(state.generatingReport());
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser->calls == 1; }, 5000));
    EXPECT_EQ(chooser->title, QStringLiteral("Enregistrer le rapport du projet"));
    EXPECT_EQ(chooser->suggested, QStringLiteral("Rapport_projet_TavolunePlus_Chantier.pdf"));
    // Both a second project report and a room report are requested while the first one is busy.
    // The 20 ms wait gives them time to reach the chooser if they wrongly would.
    state.saveProjectReport();
    state.report(WorkspaceState::ReportAction::save);
    QTest::qWait(20);
    EXPECT_EQ(chooser->calls, 1) << "a second request ran while the first was busy";
    // Cancelling ends the busy state without any notice.
    chooser->answer(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.generatingReport(); }, 10000));
    EXPECT_TRUE(notices.isEmpty());

    // The temporary folder, and the PDF inside it, are removed when the test ends.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("projet.pdf"));
    state.saveProjectReport();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser->calls == 2; }, 5000));
    chooser->answer(path);
    // This uses a longer timeout than the cancel case, because a real PDF is written here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.generatingReport(); }, 30000));
    EXPECT_EQ(notices, QStringList{QStringLiteral("Rapport enregistré : ") + path});
    const QString text = pdfText(path);
    // Each expected text is checked separately, and a failure names the missing one.
    for (const char *expected :
         {"Rapport du projet", "Chantier", "Local A", "Local B", "Console A1", "Console B1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    PlatformRegistry::instance().clear();
}
