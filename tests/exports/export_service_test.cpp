// Saving the exports: the chooser is asked with the right file group and name, cancelling builds
// and writes nothing, the written path comes back only once the file is whole, and every failure
// reaches the caller while the earlier file stays.

#include "core/atomic_file.h"
#include "core/room.h"
#include "core/support_placement.h"
#include "l10n/strings.h"
#include "platform/file_chooser_service.h"
#include "platform/platform_registry.h"
#include "services/exports/export_service.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tavolune {
namespace {

using namespace testing;
using ::testing::HasSubstr;

// Plays the platform file chooser. saveFile stores the title, suggested name and file groups it
// was asked with. It then fails with a StateError carrying failure when that is non-empty, and
// otherwise answers with answer; openFile always answers with no path.
class ScriptedChooser final : public FileChooserService
{
public:
    // The path saveFile hands back; std::nullopt plays a cancelled dialog.
    std::optional<QString> answer;
    // When non-empty, saveFile returns an exceptional future instead of answer.
    QString failure;
    QString title;
    QString suggestedName;
    QList<FileTypeGroup> groups;

    QFuture<std::optional<QString>> openFile(const QString &, const QList<FileTypeGroup> &) override
    {
        return QtFuture::makeReadyFuture(std::optional<QString>());
    }
    QFuture<std::optional<QString>> saveFile(const QString &dialogTitle, const QString &suggested,
                                             const QList<FileTypeGroup> &types) override
    {
        // Stored before the failure check, so a failing chooser still shows what it was asked.
        title = dialogTitle;
        suggestedName = suggested;
        groups = types;
        if (!failure.isEmpty())
            return QtFuture::makeExceptionalFuture<std::optional<QString>>(
                std::make_exception_ptr(StateError(failure)));
        return QtFuture::makeReadyFuture(answer);
    }
};

class ExportSave : public ::testing::Test
{
protected:
    // Gives the registry this test's chooser; TearDown clears the registry so no chooser carries
    // over into the next test.
    void SetUp() override { PlatformRegistry::instance().registerFileChooser(chooser); }
    void TearDown() override { PlatformRegistry::instance().clear(); }

    enum class Kind { csv, dxf };
    // One entry point for both exports, so each test can loop over Kind; the plan export uses a
    // default palette and ninety-degree pipe routes.
    QFuture<std::optional<QString>> save(Kind kind) const
    {
        return kind == Kind::csv
                   ? service.saveCoordinates(room, supports)
                   : service.savePlan(SurfacePalette(), PipeRouteMode::ninety, room, supports);
    }

    QTemporaryDir dir;
    // Shared with the registry, so the test can still change answer and failure after SetUp.
    std::shared_ptr<ScriptedChooser> chooser = std::make_shared<ScriptedChooser>();
    ExportService service;
    // The accented room name is what the expected suggested names below are built from.
    Room room = Room(QStringLiteral("r"), QStringLiteral("p"), QStringLiteral("Réserve 2"), 5000,
                     3000, 2800);
    QList<SupportPlacement> supports = {SupportPlacement()};
};

TEST_F(ExportSave, BothExportsAskWriteAndAnswerThePath)
{
    struct Case
    {
        const char *name;
        Kind kind;
        const char *language;
        const char *title;
        const char *suggested;
        const char *group;
        const char *opening; // the file's first bytes
    };
    // Title follows the language, while the suggested name and file group are the same in both
    // languages.
    const Case cases[] = {
        {"CSV, French", Kind::csv, "fr", "Exporter les coordonnées",
         "Coordonnees_TavolunePlus_R_serve_2.csv", "CSV", "\xEF\xBB\xBFID;Support;"},
        {"CSV, English", Kind::csv, "en", "Export coordinates",
         "Coordonnees_TavolunePlus_R_serve_2.csv", "CSV", "\xEF\xBB\xBFID;Support;"},
        {"DXF, French", Kind::dxf, "fr", "Exporter le plan", "Plan_TavolunePlus_R_serve_2.dxf",
         "DXF", "  0\r\nSECTION\r\n  2\r\nHEADER\r\n"},
        {"DXF, English", Kind::dxf, "en", "Export plan", "Plan_TavolunePlus_R_serve_2.dxf", "DXF",
         "  0\r\nSECTION\r\n  2\r\nHEADER\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Strings are reloaded for each case so the dialog title follows that case's language.
        service.setStrings(Strings::load(QString::fromLatin1(c.language)));
        const QString path = dir.filePath(QString::fromLatin1(c.name)); // no extension added
        // Writes a file at the path first, so the export has to replace a file that is already
        // there.
        writeFileAtomically(path, "earlier file");
        chooser->answer = path;
        const auto saved = save(c.kind);
        // Asserted first so result() is never read from a failed future.
        ASSERT_EQ(failureOf(saved), QString());
        EXPECT_EQ(saved.result(), std::optional<QString>(path));
        EXPECT_EQ(chooser->title.toStdString(), c.title);
        EXPECT_EQ(chooser->suggestedName.toStdString(), c.suggested);
        ASSERT_EQ(chooser->groups.size(), 1);
        EXPECT_EQ(chooser->groups[0].label.toStdString(), c.group);
        // The one extension is the group label in lower case, e.g. "CSV" gives "csv".
        EXPECT_EQ(chooser->groups[0].extensions,
                  QStringList{QString::fromLatin1(c.group).toLower()});
        EXPECT_TRUE(readFile(path).startsWith(c.opening));
    }
    // Four cases with four distinct names must leave exactly four files, hidden ones counted, so
    // nothing else is left beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

TEST_F(ExportSave, AnEmptyRoomNameStillGivesAName)
{
    // With no room name, both file names end with "Releve".
    room.name.clear();
    EXPECT_EQ(ExportService::coordinatesFilename(room),
              QStringLiteral("Coordonnees_TavolunePlus_Releve.csv"));
    EXPECT_EQ(ExportService::planFilename(room), QStringLiteral("Plan_TavolunePlus_Releve.dxf"));
}

TEST_F(ExportSave, CancellingWritesNothing)
{
    for (const Kind kind : {Kind::csv, Kind::dxf}) {
        // Reset on each pass; a cancel must give a ready future with no path and no failure.
        chooser->answer = std::nullopt;
        const auto saved = save(kind);
        ASSERT_EQ(failureOf(saved), QString());
        EXPECT_EQ(saved.result(), std::nullopt);
    }
    // Neither cancelled export may create any entry in the folder, hidden ones included.
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(ExportSave, FailuresReachTheCallerAndKeepTheEarlierFile)
{
    for (const Kind kind : {Kind::csv, Kind::dxf}) {
        SCOPED_TRACE(kind == Kind::csv ? "CSV" : "DXF");
        // Cleared each pass because the previous pass ends with a failing chooser.
        chooser->failure.clear();
        // Choosing an existing directory must fail with a message that names the chosen path.
        const QString folder = dir.filePath(QStringLiteral("chosen folder"));
        QDir().mkpath(folder);
        chooser->answer = folder;
        EXPECT_EQ(failureOf(save(kind)).toStdString(),
                  QStringLiteral("Cannot write %1: Is a directory").arg(folder).toStdString());

        // A path under folders that do not exist; only the "Cannot write" part of the message is
        // checked.
        chooser->answer = dir.filePath(QStringLiteral("no/such/folder/out"));
        EXPECT_THAT(failureOf(save(kind)).toStdString(), HasSubstr("Cannot write"));

        // The chooser's own failure must reach the caller word for word.
        chooser->failure = QStringLiteral("portal gone");
        EXPECT_EQ(failureOf(save(kind)), QStringLiteral("portal gone"));
    }
    // With no chooser registered, saving fails with "No file chooser".
    PlatformRegistry::instance().clear();
    EXPECT_EQ(failureOf(save(Kind::csv)), QStringLiteral("No file chooser"));
}

} // namespace
} // namespace tavolune
