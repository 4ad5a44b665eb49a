// tavolune-tool csv and dxf, run as scripts run them: the same bytes the application exports,
// texts exactly as stored with csv --raw, exit status 1 for an unknown project or room and for an
// unwritable file, which stays as it was.

#include "core/atomic_file.h"
#include "core/database/local_store.h"
#include "l10n/strings.h"
#include "services/exports/coordinates_csv.h"
#include "services/exports/plan_dxf.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace tavolune {
namespace {

using namespace testing;

// A status of -1 stands for a tool that did not exit normally.
struct ToolRun
{
    int status = -1;
    QString out;
    QString err;
};

class ExportCommands : public ::testing::Test
{
protected:
    // The store is set to English and closed again before any test starts the tool, which reads
    // the same database.
    void SetUp() override
    {
        // The seeded demonstration room, with the interface in English.
        std::shared_ptr<LocalStore> store = databases.openStore();
        await(store->setLanguage(QStringLiteral("en")));
        for (const Room &r : await(store->rooms(QStringLiteral("demo-project"))))
            if (r.id == QStringLiteral("demo-room"))
                room = r;
        supports = await(store->supports(QStringLiteral("demo-room")));
        await(store->close());
        // A fatal assertion in SetUp stops the test before the body runs when the demo room is
        // missing.
        ASSERT_TRUE(room.has_value());
    }

    // HOME points into the temporary folder and DISPLAY is unset, so the tool runs with no
    // graphical session.
    ToolRun run(const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), databases.folder());
        environment.remove(QStringLiteral("DISPLAY"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TAVOLUNE_TOOL_PATH),
                      QStringList{QStringLiteral("--database"), databases.databasePath()}
                          + arguments);
        // EXPECT rather than ASSERT, since gtest's fatal assertions only work in functions that
        // return void.
        EXPECT_TRUE(process.waitForFinished(120000));
        ToolRun result;
        result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    QString path(const QString &name) const { return QDir(databases.folder()).filePath(name); }

    TempDatabases databases;
    std::optional<Room> room;
    QList<SupportPlacement> supports;
};

// The tool prints the path of the written file on its output, followed by a newline.
TEST_F(ExportCommands, WriteWhatTheApplicationExports)
{
    const ToolRun csv = run({QStringLiteral("csv"), QStringLiteral("demo-project"),
                             QStringLiteral("demo-room"), path(QStringLiteral("c.csv"))});
    ASSERT_EQ(csv.status, 0) << csv.err.toStdString();
    EXPECT_EQ(csv.out, path(QStringLiteral("c.csv")) + QLatin1Char('\n'));
    EXPECT_EQ(readFile(path(QStringLiteral("c.csv"))),
              exports::coordinatesCsv(*room, supports, Strings(QStringLiteral("en"), {})));

    const ToolRun dxf = run({QStringLiteral("dxf"), QStringLiteral("demo-project"),
                             QStringLiteral("demo-room"), path(QStringLiteral("p.dxf"))});
    ASSERT_EQ(dxf.status, 0) << dxf.err.toStdString();
    // Compared with planDxf called with a default palette and the ninety route mode.
    EXPECT_EQ(readFile(path(QStringLiteral("p.dxf"))),
              exports::planDxf(*room, supports, SurfacePalette(), PipeRouteMode::ninety));
}

// A label and a note that a spreadsheet would run: neutralised by default, as the application
// writes them, and exactly as stored with --raw, wherever the option stands.
TEST_F(ExportCommands, CsvRawKeepsFormulaTextsExactly)
{
    {
        // The scope closes the store before the tool opens the database.
        std::shared_ptr<LocalStore> store = databases.openStore();
        SupportPlacement formula = supports.first();
        formula.label = QStringLiteral("=HYPERLINK(\"http://example.org\";\"clic\")");
        formula.notes = QStringLiteral("@SUM(A1)");
        await(store->saveSupport(formula));
        supports = await(store->supports(QStringLiteral("demo-room")));
        await(store->close());
    }
    const Strings english(QStringLiteral("en"), {});
    const QByteArray neutralised
        = exports::coordinatesCsv(*room, supports, english, exports::CsvTexts::neutralised);
    const QByteArray exact
        = exports::coordinatesCsv(*room, supports, english, exports::CsvTexts::exact);
    // Checks that the two forms differ: the exact label is quoted only because it holds ";" and
    // quotes.
    ASSERT_TRUE(neutralised.contains("'=HYPERLINK(") && neutralised.contains(";'@SUM(A1)"));
    ASSERT_TRUE(exact.contains(";\"=HYPERLINK(") && exact.contains(";@SUM(A1)"));

    struct Case
    {
        const char *name;
        QStringList arguments;
        // Refers to the byte arrays above, which outlive the loop.
        const QByteArray &expected;
    };
    const QString out = path(QStringLiteral("c.csv"));
    const Case cases[] = {
        {"default", {"csv", "demo-project", "demo-room", out}, neutralised},
        {"--raw first", {"csv", "--raw", "demo-project", "demo-room", out}, exact},
        {"--raw last", {"csv", "demo-project", "demo-room", out, "--raw"}, exact},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun result = run(c.arguments);
        ASSERT_EQ(result.status, 0) << result.err.toStdString();
        EXPECT_EQ(readFile(out), c.expected);
    }
    // With no output path the tool exits 2 and prints its usage line.
    const ToolRun missing = run({"csv", "--raw", "demo-project", "demo-room"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("csv [--raw] PROJECT_ID ROOM_ID OUT.csv")))
        << missing.err.toStdString();
}

TEST_F(ExportCommands, UnknownIdsAndUnwritableFilesExitOne)
{
    const QString kept = path(QStringLiteral("kept"));
    // Each case must leave this earlier file as it was, including the cases that were meant to
    // write to it.
    writeFileAtomically(kept, "earlier file");
    QDir().mkpath(path(QStringLiteral("a folder")));
    struct Case
    {
        const char *name;
        QStringList arguments;
        int status;
        const char *error;
    };
    for (const QString &command : {QStringLiteral("csv"), QStringLiteral("dxf")}) {
        // A bad id or output path gives exit status 1, while a missing argument gives 2; the same
        // cases run for csv and dxf.
        const Case cases[] = {
            {"unknown project", {command, "nope", "demo-room", kept}, 1, "Unknown project: nope"},
            {"unknown room",
             {command, "demo-project", "nope", kept},
             1,
             "Unknown room: nope in project demo-project"},
            {"a folder as the file",
             {command, "demo-project", "demo-room", path("a folder")},
             1,
             "Is a directory"},
            {"missing argument", {command, "demo-project", "demo-room"}, 2, "takes PROJECT_ID"},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(command.toStdString() + ": " + c.name);
            const ToolRun result = run(c.arguments);
            EXPECT_EQ(result.status, c.status);
            EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.error)))
                << result.err.toStdString();
            EXPECT_EQ(readFile(kept), QByteArray("earlier file"));
        }
    }
}

} // namespace
} // namespace tavolune
