// tavolune-tool run as scripts run it: a process, its output, its exit status, the files it
// leaves behind.

#include "services/project_file/project_file_service.h"
#include "tests/photos/photo_samples.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tavolune {
namespace {

using testing::fixturePath;
using testing::readFile;

// Runs the built tavolune-tool as a child process the way a script would, and checks its exit
// status, its standard output and error, and the files and database it leaves behind. Each test
// gets a fresh ToolTest, whose temporary folder holds the home, the data folder, the database
// passed with --database and every written file; run builds the environment and the argument list
// and gathers the result into a ToolRun. Exit status 0 is success, 1 a refused or failed command
// and 2 a usage error. Some tests read results back through list --json, pdftotext, pdfimages or
// sqlite3 directly.
struct ToolRun
{
    int status = -1;
    QString out;
    QString err;
};

class ToolTest : public ::testing::Test
{
protected:
    // Each call starts a new process from a freshly built environment; with withDatabase it puts
    // --database and the test's store.db before arguments, so the calls of one test all see the
    // same database.
    ToolRun run(const QStringList &arguments, bool withDatabase = true)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The application's own database lands in this temporary home.
        environment.insert(QStringLiteral("HOME"), m_dir.path());
        // XDG_DATA_HOME in the same folder keeps the application's own data path inside the test
        // as well, which matters when withDatabase is false.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        // With no display variable and no platform named, the tool has to work headless, as in a
        // script.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(environment);
        QStringList all;
        if (withDatabase)
            all << QStringLiteral("--database") << database();
        all << arguments;
        process.start(QStringLiteral(TAVOLUNE_TOOL_PATH), all);
        // A timeout fails the expectation, but the result is still built from what the process
        // gave.
        EXPECT_TRUE(process.waitForFinished(120000));
        ToolRun result;
        // A crash gives -1, which no test expects, so it can never pass for a 0, 1 or 2.
        result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // store.db does not exist until a command creates it; check must never create it.
    QString database() const { return m_dir.filePath(QStringLiteral("store.db")); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    static QString fixture(const QString &name)
    {
        return fixturePath(QStringLiteral("project_files/") + name);
    }
    // Throws rather than asserting because it returns the written file's path; a short write also
    // counts as a failure.
    QString writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write the test file");
        return path(name);
    }

    QTemporaryDir m_dir;
};

TEST_F(ToolTest, UsageAndItsErrors)
{
    // Without --database, so the usage text is checked apart from any database.
    const ToolRun help = run({QStringLiteral("--help")}, false);
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: tavolune-tool")));
    for (const char *command : {"check FILE", "import FILE", "export PROJECT_ID FILE", "list",
                                "--database DB", "--json", "--raw"})
        EXPECT_TRUE(help.out.contains(QLatin1String(command))) << command;

    // Each command's own help: its line and its options, on standard output.
    const ToolRun csvHelp = run({QStringLiteral("csv"), QStringLiteral("--help")}, false);
    EXPECT_EQ(csvHelp.status, 0);
    EXPECT_TRUE(csvHelp.out.contains(QStringLiteral("csv [--raw] PROJECT_ID ROOM_ID OUT.csv")));
    EXPECT_TRUE(csvHelp.out.contains(QStringLiteral("--raw ")));
    EXPECT_TRUE(csvHelp.err.isEmpty());

    // An unknown option is named on the first error line, before the usage text.
    const ToolRun unknown = run({QStringLiteral("--verbose"), QStringLiteral("list")}, false);
    EXPECT_TRUE(unknown.err.startsWith(QStringLiteral("tavolune-tool: unknown option --verbose\n")))
        << unknown.err.toStdString();

    // Each is a usage error: no command, an unknown command or option, a missing or extra
    // argument, --database with no value or an empty one, and an unknown output format. All must
    // exit with 2, print the usage on standard error and write nothing to standard output.
    const QList<QStringList> wrong = {
        {},
        {QStringLiteral("frobnicate")},
        {QStringLiteral("--verbose"), QStringLiteral("list")},
        {QStringLiteral("check")},
        {QStringLiteral("import"), QStringLiteral("a"), QStringLiteral("b")},
        {QStringLiteral("export"), QStringLiteral("id")},
        {QStringLiteral("list"), QStringLiteral("extra")},
        {QStringLiteral("--database")},
        {QStringLiteral("--database="), QStringLiteral("list")},
        {QStringLiteral("list"), QStringLiteral("--json"), QStringLiteral("extra")},
        {QStringLiteral("list"), QStringLiteral("--yaml")},
    };
    for (const QStringList &arguments : wrong) {
        const ToolRun result = run(arguments, false);
        EXPECT_EQ(result.status, 2) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("Usage: tavolune-tool")));
        EXPECT_TRUE(result.out.isEmpty());
    }
}

TEST_F(ToolTest, CheckReportsWithoutTouchingADatabase)
{
    const ToolRun ok = run({QStringLiteral("check"), fixture(QStringLiteral("current.tavolune"))});
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.out, QStringLiteral("ok: Chaufferie Nord: 2 rooms, 3 supports, 0 photos\n"));
    EXPECT_EQ(run({QStringLiteral("check"), fixture(QStringLiteral("older.tavolune"))}).out,
              QStringLiteral("ok: Atelier A: 1 rooms, 2 supports, 0 photos\n"));

    // The current fixture's text, from which each refusal case makes its own edited copy.
    QByteArray text = readFile(fixture(QStringLiteral("current.tavolune")));
    const struct
    {
        QByteArray from, to;
        QString message;
    } refusals[] = {
        {"\"version\": 2", "\"version\": 3", QStringLiteral("Unsupported project version")},
        {"\"holeCount\": 6", "\"holeCount\": 6.5", QStringLiteral("Invalid holeCount")},
        {"\"format\": \"Tavolune+\"", "\"format\": \"Other\"",
         QStringLiteral("Unknown project format")},
    };
    for (const auto &r : refusals) {
        // QByteArray::replace changes its object, hence the copy: each case starts from the
        // unchanged fixture and changes one field.
        const QString file
            = writeFile(QStringLiteral("refused.tavolune"), QByteArray(text).replace(r.from, r.to));
        const ToolRun result = run({QStringLiteral("check"), file});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, QStringLiteral("invalid project file: %1\n").arg(r.message));
        EXPECT_TRUE(result.out.isEmpty());
    }
    const ToolRun broken
        = run({QStringLiteral("check"), writeFile(QStringLiteral("b.tavolune"), "{\"a\": [1,}")});
    EXPECT_EQ(broken.status, 1);
    EXPECT_TRUE(broken.err.startsWith(QStringLiteral("invalid project file: ")));
    // "invalid project file: " is 22 characters and the line break one more, so a size above 24
    // means a reason follows the prefix.
    EXPECT_GT(broken.err.size(), 24);

    // A missing file also fails with 1, and check leaves no database at database().
    const ToolRun missing = run({QStringLiteral("check"), path(QStringLiteral("absent.tavolune"))});
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(QFile::exists(database()));
}

TEST_F(ToolTest, ImportListAndExport)
{
    const ToolRun imported
        = run({QStringLiteral("import"), fixture(QStringLiteral("current.tavolune"))});
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    // An imported project gets a fresh id of the form project-N-N-0, printed alone on one line.
    static const QRegularExpression idLine(QStringLiteral("^(project-\\d+-\\d+-0)\n$"));
    const QRegularExpressionMatch match = idLine.match(imported.out);
    ASSERT_TRUE(match.hasMatch()) << imported.out.toStdString();
    const QString projectId = match.captured(1);

    const ToolRun listed = run({QStringLiteral("list")});
    EXPECT_EQ(listed.status, 0);
    const QStringList lines = listed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two projects with their rooms: the imported one with two rooms and the demonstration project
    // with one.
    ASSERT_EQ(lines.size(), 5) << listed.out.toStdString();
    // Newest first: the import, then the seeded demonstration project.
    EXPECT_EQ(lines.at(0), projectId + QStringLiteral("\tChaufferie Nord"));
    // A room line starts with a tab, then the room's id, name and support count: here Local pompes
    // with 2 supports.
    static const QRegularExpression roomLine(
        QStringLiteral("^\\troom-\\d+-\\d+-1\\tLocal pompes\\t2$"));
    EXPECT_TRUE(roomLine.match(lines.at(1)).hasMatch()) << lines.at(1).toStdString();
    // The fixture's second room, listed with a name of three spaces and one support; 2 plus 1
    // matches check's 3 supports.
    EXPECT_TRUE(lines.at(2).endsWith(QStringLiteral("\t   \t1")));
    EXPECT_EQ(lines.at(3), QStringLiteral("demo-project\tAtelier A"));
    EXPECT_EQ(lines.at(4), QStringLiteral("\tdemo-room\tLocal 01\t3"));

    // The export is the application's own file: the fixture is in that form.
    const QString target = writeFile(QStringLiteral("out.tavolune"), "old content");
    // The target held "old content"; after the export it is exactly the fixture's bytes, none of
    // the old content left.
    const ToolRun exported = run({QStringLiteral("export"), projectId, target});
    EXPECT_EQ(exported.status, 0) << exported.err.toStdString();
    EXPECT_EQ(readFile(target), readFile(fixture(QStringLiteral("current.tavolune"))));

    // An unknown id fails with its own message and leaves the file exported before as it was.
    const ToolRun unknown = run({QStringLiteral("export"), QStringLiteral("nope"), target});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, QStringLiteral("unknown project: nope\n"));
    EXPECT_EQ(readFile(target), readFile(fixture(QStringLiteral("current.tavolune"))));

    // The folder does not exist, so the export fails with status 1.
    const ToolRun unwritable = run(
        {QStringLiteral("export"), projectId, path(QStringLiteral("no/such/folder/x.tavolune"))});
    EXPECT_EQ(unwritable.status, 1);
}

TEST_F(ToolTest, RefusedImportsLeaveTheDatabaseAsItWas)
{
    ASSERT_EQ(run({QStringLiteral("list")}).status, 0); // creates and seeds the database
    // The database's bytes before the refused imports; each case compares them whole afterwards.
    const QByteArray before = readFile(database());

    // 200000 bytes of nesting, 100000 opening brackets then as many closing ones; for this case
    // only the error's prefix is checked.
    QByteArray nested(100000, '[');
    nested.append(QByteArray(100000, ']'));
    QByteArray badUtf8 = readFile(fixture(QStringLiteral("current.tavolune")));
    // Two bytes that can never appear in UTF-8 replace part of the project name.
    badUtf8.replace("Chaufferie", "Chau\xff\xfe");
    QByteArray duplicate = readFile(fixture(QStringLiteral("current.tavolune")));
    // Relabelling S1 as P1 gives two supports the same label, which the expected message names.
    duplicate.replace("\"label\": \"S1\"", "\"label\": \"P1\"");
    const QString tooLarge = path(QStringLiteral("large.tavolune"));
    {
        QFile file(tooLarge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte over ProjectFileService::kMaxFileBytes; resize fills the file with zeros, so
        // only its size is wrong.
        ASSERT_TRUE(file.resize(ProjectFileService::kMaxFileBytes + 1));
    }
    const struct
    {
        QString file;
        QString error;
    } cases[] = {
        {writeFile(QStringLiteral("nested.tavolune"), nested), QString()},
        {writeFile(QStringLiteral("utf8.tavolune"), badUtf8),
         QStringLiteral("invalid project file: Project file is not valid UTF-8\n")},
        {writeFile(QStringLiteral("dup.tavolune"), duplicate),
         QStringLiteral("invalid project file: Duplicate support label\n")},
        {tooLarge, QStringLiteral("invalid project file: Project file is too large\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const ToolRun result = run({QStringLiteral("import"), c.file});
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.out.isEmpty());
        // An empty expected error means the parser's reason is left open and only the prefix is
        // checked.
        if (!c.error.isEmpty())
            EXPECT_EQ(result.err, c.error);
        else
            EXPECT_TRUE(result.err.startsWith(QStringLiteral("invalid project file: ")));
        // The database file is byte-identical after each refusal, so nothing of the refused
        // project was written.
        EXPECT_TRUE(readFile(database()) == before);
    }
}

TEST_F(ToolTest, WithoutDatabaseUsesTheApplicationsOwn)
{
    // No --database: the tool opens its own database under XDG_DATA_HOME, creating it and seeding
    // the demonstration project.
    const ToolRun listed = run({QStringLiteral("list")}, false);
    EXPECT_EQ(listed.status, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.startsWith(QStringLiteral("demo-project\tAtelier A\n")));
    EXPECT_TRUE(QFile::exists(
        m_dir.filePath(QStringLiteral("data/Tavolune/TavolunePlus/tavolune_plus.db"))));
}

TEST_F(ToolTest, ADatabaseThatIsNoDatabaseFails)
{
    // 4096 bytes of x where the database should be.
    writeFile(QStringLiteral("store.db"), QByteArray(4096, 'x'));
    const ToolRun result = run({QStringLiteral("list")});
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(result.err.isEmpty());
    // The tool fails without rewriting or replacing the file.
    EXPECT_EQ(readFile(database()), QByteArray(4096, 'x'));
}

TEST_F(ToolTest, ReportWritesTheRoomsPdfWithoutADisplay)
{
    const QString target = path(QStringLiteral("rapport.pdf"));
    // The seeded demonstration room, so no import is needed; standard output names the written
    // file.
    const ToolRun made = run({QStringLiteral("report"), QStringLiteral("demo-project"),
                              QStringLiteral("demo-room"), target});
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    EXPECT_EQ(made.out, target + QLatin1Char('\n'));
    // Every PDF file begins with the bytes %PDF.
    EXPECT_TRUE(readFile(target).startsWith("%PDF"));

    // A refused report must leave an earlier report at the target untouched.
    const QByteArray before = readFile(target);
    const ToolRun unknownRoom = run({QStringLiteral("report"), QStringLiteral("demo-project"),
                                     QStringLiteral("no-room"), target});
    EXPECT_EQ(unknownRoom.status, 1);
    const ToolRun unknownProject = run(
        {QStringLiteral("report"), QStringLiteral("nope"), QStringLiteral("demo-room"), target});
    EXPECT_EQ(unknownProject.status, 1);
    EXPECT_EQ(readFile(target), before);

    // Leaving out the room and the output path is a usage error.
    EXPECT_EQ(run({QStringLiteral("report"), QStringLiteral("demo-project")}).status, 2);
}

// Names are the user's text: a tab, a line break, a backslash or a NUL in one must neither make
// a field or a record of its own in the lines, nor be lost in the JSON.
TEST_F(ToolTest, ListKeepsOneLinePerRecordWhateverTheNamesHold)
{
    // The JSON escapes put a tab, a line break, a backslash, a NUL, a carriage return and U+0085
    // into the project name, and the room name imitates extra fields and a further project line.
    const QByteArray file = R"({"format": "Tavolune+", "version": 2,
        "project": {"name": "Nord\tSud\nEst\\Ouest\u0000\r\u0085fin"},
        "rooms": [{"name": "\tfake-room\tX\t9\nfake-project\tY", "lengthMm": 1, "widthMm": 1,
                   "heightMm": 1}]})";
    const ToolRun imported
        = run({QStringLiteral("import"), writeFile(QStringLiteral("n.tavolune"), file)});
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    const QString projectName
        = QStringLiteral("Nord\tSud\nEst\\Ouest") + QChar(0) + QStringLiteral("\r\u0085fin");
    const QString roomName = QStringLiteral("\tfake-room\tX\t9\nfake-project\tY");

    const ToolRun listed = run({QStringLiteral("list")});
    ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
    const QStringList lines = listed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Still four lines, the imported project and its room, then the demonstration project and its
    // room, so no line break in a name made a line.
    ASSERT_EQ(lines.size(), 4) << listed.out.toStdString();
    const QStringList project = lines.at(0).split(QLatin1Char('\t'));
    ASSERT_EQ(project.size(), 2);
    // In the lines output a tab becomes \t, a line break \n and a backslash \\, while NUL,
    // carriage return and U+0085 become \x00, \x0D and \x85, so each field keeps its place.
    EXPECT_EQ(project.at(1), QStringLiteral("Nord\\tSud\\nEst\\\\Ouest\\x00\\x0D\\x85fin"));
    const QStringList room = lines.at(1).split(QLatin1Char('\t'));
    ASSERT_EQ(room.size(), 4);
    EXPECT_EQ(room.at(2), QStringLiteral("\\tfake-room\\tX\\t9\\nfake-project\\tY"));
    // The imported room had no supports.
    EXPECT_EQ(room.at(3), QStringLiteral("0"));
    EXPECT_EQ(lines.at(2), QStringLiteral("demo-project\tAtelier A"));

    const ToolRun json = run({QStringLiteral("list"), QStringLiteral("--json")});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    QJsonParseError error;
    // In JSON the same names come back exactly as imported, NUL included.
    const QJsonDocument document = QJsonDocument::fromJson(json.out.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonArray projects = document.object().value(QStringLiteral("projects")).toArray();
    ASSERT_EQ(projects.size(), 2);
    const QJsonObject first = projects.at(0).toObject();
    EXPECT_EQ(first.value(QStringLiteral("id")).toString(), project.at(0));
    EXPECT_EQ(first.value(QStringLiteral("name")).toString(), projectName);
    // in_progress and bottomLeft come from the import, since the file set neither.
    EXPECT_EQ(first.value(QStringLiteral("status")).toString(), QStringLiteral("in_progress"));
    const QJsonObject firstRoom = first.value(QStringLiteral("rooms")).toArray().at(0).toObject();
    EXPECT_EQ(firstRoom.value(QStringLiteral("name")).toString(), roomName);
    EXPECT_EQ(firstRoom.value(QStringLiteral("originCorner")).toString(),
              QStringLiteral("bottomLeft"));
    EXPECT_EQ(firstRoom.value(QStringLiteral("supportCount")).toInt(-1), 0);
    const QJsonObject demo = projects.at(1).toObject();
    EXPECT_EQ(demo.value(QStringLiteral("name")).toString(), QStringLiteral("Atelier A"));
    const QJsonObject demoRoom = demo.value(QStringLiteral("rooms")).toArray().at(0).toObject();
    // The demonstration room is 8000 mm long and has three supports.
    EXPECT_EQ(demoRoom.value(QStringLiteral("lengthMm")).toDouble(), 8000);
    EXPECT_EQ(demoRoom.value(QStringLiteral("supportCount")).toInt(), 3);

    // An unknown format after list is a usage error.
    EXPECT_EQ(run({QStringLiteral("list"), QStringLiteral("--yaml")}).status, 2);
}

// The report's fallback faces are its own, not whatever the system's font configuration offers:
// with no system font visible at all, the letters Vera lacks still reach the PDF's text.
TEST_F(ToolTest, ReportDrawsTextBeyondVeraWithoutSystemFonts)
{
    // Polish letters, Japanese characters and a check mark, in the room's name and a support's
    // label.
    const QByteArray file = R"({"format": "Tavolune+", "version": 2,
        "project": {"name": "Projet Łódź"},
        "rooms": [{"name": "Salle 東京", "lengthMm": 4000, "widthMm": 3000, "heightMm": 2500,
                   "supports": [{"label": "Łódź 東京 ✓", "surface": "floor", "xMm": 100,
                                 "yMm": 100, "zMm": 0, "plateLengthMm": 200,
                                 "plateWidthMm": 100}]}]})";
    ASSERT_EQ(run({QStringLiteral("import"), writeFile(QStringLiteral("f.tavolune"), file)}).status,
              0);
    // The newest project comes first, so index 0 is the one just imported.
    const QJsonObject project
        = QJsonDocument::fromJson(
              run({QStringLiteral("list"), QStringLiteral("--json")}).out.toUtf8())
              .object()
              .value(QStringLiteral("projects"))
              .toArray()
              .at(0)
              .toObject();
    const QString roomId = project.value(QStringLiteral("rooms"))
                               .toArray()
                               .at(0)
                               .toObject()
                               .value(QStringLiteral("id"))
                               .toString();

    // An empty fontconfig configuration, named through FONTCONFIG_FILE below, leaves the tool no
    // system fonts to find.
    writeFile(QStringLiteral("fonts.conf"), "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    // Built here rather than through run, because this run needs FONTCONFIG_FILE in its
    // environment.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), path(QStringLiteral("fonts.conf")));
    environment.insert(QStringLiteral("HOME"), m_dir.path());
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    const QString pdf = path(QStringLiteral("r.pdf"));
    process.start(QStringLiteral(TAVOLUNE_TOOL_PATH),
                  {QStringLiteral("--database"), database(), QStringLiteral("report"),
                   project.value(QStringLiteral("id")).toString(), roomId, pdf});
    ASSERT_TRUE(process.waitForFinished(120000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    QProcess text;
    // pdftotext with - writes the PDF's text to standard output; finding the label there shows the
    // glyphs were drawn with their text.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString extracted = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(extracted.contains(QStringLiteral("Łódź 東京 ✓"))) << extracted.toStdString();
    EXPECT_TRUE(extracted.contains(QStringLiteral("Salle 東京")));
}

// Photos go out and come back with their project, list counts them, and photos writes them as
// files whose names no label can turn into a path.
TEST_F(ToolTest, PhotosTravelWithTheProjectAndAreWrittenOutUnderSafeNames)
{
    const QByteArray first
        = testing::encodedPicture(testing::samplePicture(QSize(640, 480)), "jpeg");
    const QByteArray second
        = testing::encodedPicture(testing::samplePicture(QSize(480, 640)), "jpeg");
    // Builds one photo object for the file: the caption, a null takenAt and the JPEG as base64.
    auto photo = [](const QByteArray &jpeg, const char *caption) -> QByteArray {
        return "{\"caption\": \"" + QByteArray(caption) + "\", \"takenAt\": null, \"jpeg\": \""
               + jpeg.toBase64() + "\"}";
    };
    // S-12 has two photos, ../../evil has one with an empty caption, and S-13 has none.
    const QByteArray file = R"({"format": "Tavolune+", "version": 2, "project": {"name": "Photos"},
        "rooms": [{"name": "Salle", "lengthMm": 4000, "widthMm": 3000, "heightMm": 2500,
                   "supports": [
            {"label": "S-12", "surface": "floor", "xMm": 100, "yMm": 100, "zMm": 0,
             "plateLengthMm": 200, "plateWidthMm": 100, "photos": [)"
                            + photo(first, "Mur") + ", " + photo(second, "Ancrage") + R"(]},
            {"label": "../../evil", "surface": "floor", "xMm": 500, "yMm": 100, "zMm": 0,
             "plateLengthMm": 200, "plateWidthMm": 100, "photos": [)"
                            + photo(first, "") + R"(]},
            {"label": "S-13", "surface": "floor", "xMm": 900, "yMm": 100, "zMm": 0,
             "plateLengthMm": 200, "plateWidthMm": 100}]}]})";
    const ToolRun imported
        = run({QStringLiteral("import"), writeFile(QStringLiteral("p.tavolune"), file)});
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    const QString projectId = imported.out.trimmed();

    const QJsonObject room
        = QJsonDocument::fromJson(
              run({QStringLiteral("list"), QStringLiteral("--json")}).out.toUtf8())
              .object()
              .value(QStringLiteral("projects"))
              .toArray()
              .at(0)
              .toObject()
              .value(QStringLiteral("rooms"))
              .toArray()
              .at(0)
              .toObject();
    // Three photos in the room; supportPhotoCounts names only the supports that have any, so S-13
    // is absent.
    EXPECT_EQ(room.value(QStringLiteral("photoCount")).toInt(), 3);
    EXPECT_EQ(room.value(QStringLiteral("supportPhotoCounts")).toObject(),
              (QJsonObject{{QStringLiteral("S-12"), 2}, {QStringLiteral("../../evil"), 1}}));

    const QString roomId = room.value(QStringLiteral("id")).toString();
    // out/photos does not exist before the command; afterwards it holds the written files.
    const QString out = path(QStringLiteral("out/photos"));
    const ToolRun written = run({QStringLiteral("photos"), roomId, out});
    ASSERT_EQ(written.status, 0) << written.err.toStdString();
    QDir folder(out);
    // Files are named label_NN.jpg, numbered per support from 01, with index.csv beside them;
    // ../../evil is written as _evil, so no file lands outside the folder.
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("S-12_01.jpg"), QStringLiteral("S-12_02.jpg"),
                           QStringLiteral("_evil_01.jpg"), QStringLiteral("index.csv")}));
    // The stored images, which the import made from the file's data as it was.
    QImage back;
    EXPECT_TRUE(back.load(folder.filePath(QStringLiteral("S-12_02.jpg"))));
    EXPECT_EQ(back.size(), QSize(480, 640));
    // Taken as a path, ../../evil from out/photos would land in the test's folder as evil_01.jpg;
    // no such file is there.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("evil_01.jpg"))));

    // Export, import again: the second copy's photos are the first copy's bytes.
    const QString exported = path(QStringLiteral("again.tavolune"));
    ASSERT_EQ(run({QStringLiteral("export"), projectId, exported}).status, 0);
    const ToolRun again = run({QStringLiteral("import"), exported});
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    const QJsonArray projects
        = QJsonDocument::fromJson(
              run({QStringLiteral("list"), QStringLiteral("--json")}).out.toUtf8())
              .object()
              .value(QStringLiteral("projects"))
              .toArray();
    QString copyRoom;
    // The imported copy is found by the id its import printed.
    for (const QJsonValue &p : projects) {
        if (p.toObject().value(QStringLiteral("id")).toString() == again.out.trimmed())
            copyRoom = p.toObject()
                           .value(QStringLiteral("rooms"))
                           .toArray()
                           .at(0)
                           .toObject()
                           .value(QStringLiteral("id"))
                           .toString();
    }
    const QString copyOut = path(QStringLiteral("copy"));
    ASSERT_EQ(run({QStringLiteral("photos"), copyRoom, copyOut}).status, 0);
    // Each written file, index.csv included, is compared byte for byte with the first copy's.
    for (const QString &name : folder.entryList(QDir::Files))
        EXPECT_EQ(readFile(QDir(copyOut).filePath(name)), readFile(folder.filePath(name)))
            << name.toStdString();

    // An id that is neither a room nor a support fails with 1; leaving out the output folder is a
    // usage error.
    const ToolRun unknown = run({QStringLiteral("photos"), QStringLiteral("nope"), out});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, QStringLiteral("unknown room or support: nope\n"));
    EXPECT_EQ(run({QStringLiteral("photos"), roomId}).status, 2);

    // A photo that is no JPEG refuses the whole import, and says why.
    QByteArray broken = file;
    // QByteArray::replace changes every occurrence, so both photos made from first become "not a
    // picture", base64 encoded.
    broken.replace(first.toBase64(), QByteArray("not a picture").toBase64());
    const ToolRun refused
        = run({QStringLiteral("import"), writeFile(QStringLiteral("broken.tavolune"), broken)});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, QStringLiteral("invalid project file: Invalid jpeg\n"));
}

// The reports carry the photos as the application's do: the project's stored choice, which
// --photos overrides; photos writes an index of what the file names cannot say, and tells when a
// support has none. check counts the photos.
TEST_F(ToolTest, ReportsFollowThePhotoChoiceAndPhotosWritesAnIndex)
{
    const QByteArray jpeg
        = testing::encodedPicture(testing::samplePicture(QSize(640, 480)), "jpeg");
    // One caption holds a comma and quotes and the other starts with =; one photo is dated and the
    // other not, to test the index's quoting.
    const QByteArray file = R"({"format": "Tavolune+", "version": 2, "project": {"name": "Photos"},
        "rooms": [{"name": "Salle", "lengthMm": 4000, "widthMm": 3000, "heightMm": 2500,
                   "supports": [
            {"label": "S-12", "surface": "floor", "xMm": 100, "yMm": 100, "zMm": 0,
             "plateLengthMm": 200, "plateWidthMm": 100, "photos": [
                {"caption": "Mur, \"nord\"", "takenAt": "2024-05-03T14:07:21+02:00", "jpeg": ")"
                            + jpeg.toBase64() + R"("},
                {"caption": "=1+1", "takenAt": null, "jpeg": ")"
                            + jpeg.toBase64() + R"("}]},
            {"label": "S-13", "surface": "floor", "xMm": 900, "yMm": 100, "zMm": 0,
             "plateLengthMm": 200, "plateWidthMm": 100}]}]})";
    const QString source = writeFile(QStringLiteral("p.tavolune"), file);
    // check reads the file alone, without a database, and counts two photos.
    EXPECT_EQ(run({QStringLiteral("check"), source}, false).out,
              QStringLiteral("ok: Photos: 1 rooms, 2 supports, 2 photos\n"));
    const ToolRun imported = run({QStringLiteral("import"), source});
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    const QString projectId = imported.out.trimmed();
    const QJsonObject room
        = QJsonDocument::fromJson(
              run({QStringLiteral("list"), QStringLiteral("--json")}).out.toUtf8())
              .object()
              .value(QStringLiteral("projects"))
              .toArray()
              .at(0)
              .toObject()
              .value(QStringLiteral("rooms"))
              .toArray()
              .at(0)
              .toObject();
    const QString roomId = room.value(QStringLiteral("id")).toString();

    // Counts the image rows of pdfimages -list: each begins with a page number, an image number
    // and the type image.
    const auto imagesIn = [](const QString &pdf) {
        QProcess list;
        list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        EXPECT_TRUE(list.waitForFinished(60000));
        static const QRegularExpression row(QStringLiteral("^\\s*\\d+\\s+\\d+\\s+image\\s"),
                                            QRegularExpression::MultilineOption);
        return QString::fromUtf8(list.readAllStandardOutput()).count(row);
    };
    // Writes the project's stored photo choice straight into the settings table under
    // report_photos_ followed by the project id; INSERT OR REPLACE keeps one row per key, and the
    // value stays for the later cases.
    const auto storeChoice = [this, &projectId](const char *value) {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(database()).constData(), &db), SQLITE_OK);
        const QByteArray sql
            = "INSERT OR REPLACE INTO settings (key, value) VALUES ('report_photos_"
              + projectId.toUtf8() + "', '" + value + "')";
        EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    struct Case
    {
        const char *stored; // nullptr: nothing stored
        const char *option; // nullptr: no --photos
        bool expected;
    };
    // Cases run in order on the same database, so a stored value stays until the next one is
    // stored; --photos wins over it, and nothing stored or auto both give photos.
    const Case cases[] = {
        {nullptr, nullptr, true}, {"off", nullptr, false}, {"off", "on", true},
        {"on", "off", false},     {"auto", nullptr, true},
    };
    for (const Case &c : cases) {
        if (c.stored)
            storeChoice(c.stored);
        QStringList extra;
        if (c.option)
            extra << QStringLiteral("--photos") << QString::fromLatin1(c.option);
        const QString roomPdf = path(QStringLiteral("room.pdf"));
        const ToolRun made = run(QStringList{QStringLiteral("report")} + extra
                                 + QStringList{projectId, roomId, roomPdf});
        ASSERT_EQ(made.status, 0) << made.err.toStdString();
        const QString projectPdf = path(QStringLiteral("project.pdf"));
        const ToolRun whole
            = run(QStringList{QStringLiteral("report")} + extra
                  + QStringList{QStringLiteral("--project"), projectId, projectPdf});
        ASSERT_EQ(whole.status, 0) << whole.err.toStdString();
        // With photos: both on the card (thumbnails) and in the appendix.
        const int expected = c.expected ? 4 : 0;
        EXPECT_EQ(imagesIn(roomPdf), expected)
            << (c.stored ? c.stored : "-") << " " << (c.option ? c.option : "-");
        EXPECT_EQ(imagesIn(projectPdf), expected)
            << (c.stored ? c.stored : "-") << " " << (c.option ? c.option : "-");
    }
    // A wrong value is a usage error told before anything is written.
    const ToolRun wrong
        = run({QStringLiteral("report"), QStringLiteral("--photos"), QStringLiteral("yes"),
               projectId, roomId, path(QStringLiteral("no.pdf"))});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("--photos takes on or off, not \"yes\"")))
        << wrong.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("no.pdf"))));

    const QString out = path(QStringLiteral("out"));
    const ToolRun written = run({QStringLiteral("photos"), roomId, out});
    ASSERT_EQ(written.status, 0) << written.err.toStdString();
    // Rows end in CRLF; the caption with a comma and quotes is quoted with its quotes doubled,
    // =1+1 gains a leading apostrophe, and a null takenAt leaves its field empty.
    EXPECT_EQ(
        QString::fromUtf8(readFile(QDir(out).filePath(QStringLiteral("index.csv")))),
        QStringLiteral("file,support,label,caption,taken_at\r\n"
                       "S-12_01.jpg,1,S-12,\"Mur, \"\"nord\"\"\",2024-05-03T14:07:21+02:00\r\n"
                       "S-12_02.jpg,1,S-12,'=1+1,\r\n"));

    // S-13 has no photos: said on the error stream, nothing written, not a failure.
    QString s13;
    {
        // The support's id is read straight from the supports table, looked up by its label.
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(database()).constData(), &db), SQLITE_OK);
        sqlite3_stmt *statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT id FROM supports WHERE label = 'S-13'", -1,
                                     &statement, nullptr),
                  SQLITE_OK);
        if (sqlite3_step(statement) == SQLITE_ROW)
            s13 = QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
    ASSERT_FALSE(s13.isEmpty());
    const QString empty = path(QStringLiteral("empty"));
    // A support id works too; with no photos the command says so on standard error, exits 0 and
    // does not create the folder.
    const ToolRun none = run({QStringLiteral("photos"), s13, empty});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, QString());
    EXPECT_EQ(none.err, QStringLiteral("no photos: %1\n").arg(s13));
    EXPECT_FALSE(QFileInfo::exists(empty));
}

} // namespace
} // namespace tavolune
