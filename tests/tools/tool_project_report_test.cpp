// tavolune-tool report --project: the whole project's PDF, as a script gets it.

#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavolune {
namespace {

using testing::fixturePath;
using testing::readFile;

// Status stays −1 when the process does not exit normally, so a crash is never read as exit code
// 0.
struct ToolRun
{
    int status = -1;
    QString out;
    QString err;
};

// Each test gets a fresh temporary directory that serves as home, data folder, working folder and
// database location.
class ToolProjectReport : public ::testing::Test
{
protected:
    ToolRun run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // HOME and XDG_DATA_HOME point into the temporary directory, so anything the tool stores
        // per user lands there.
        environment.insert(QStringLiteral("HOME"), m_dir.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        // Without DISPLAY and QT_QPA_PLATFORM the tool runs as from a script, with no graphical
        // session.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_dir.path());
        process.start(program, arguments);
        // Waits up to 120 s. A timeout fails the test but still reads whatever output was
        // produced.
        EXPECT_TRUE(process.waitForFinished(120000));
        ToolRun result;
        result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }
    // Runs the tool on store.db in the temporary directory, putting --database in front of the
    // given arguments.
    ToolRun tool(const QStringList &arguments)
    {
        return run(QStringLiteral(TAVOLUNE_TOOL_PATH),
                   QStringList{QStringLiteral("--database"), path(QStringLiteral("store.db"))}
                       + arguments);
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

TEST_F(ToolProjectReport, WritesEveryRoomInOneDocument)
{
    const ToolRun imported = tool(
        {QStringLiteral("import"), fixturePath(QStringLiteral("project_files/current.tavolune"))});
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    // import prints the new project's id on standard output.
    const QString projectId = imported.out.trimmed();

    const QString target = path(QStringLiteral("projet.pdf"));
    const ToolRun made
        = tool({QStringLiteral("report"), QStringLiteral("--project"), projectId, target});
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    // On success the tool prints only the written path, followed by a newline.
    EXPECT_EQ(made.out, target + QLatin1Char('\n'));

    const ToolRun info = run(QStringLiteral("pdfinfo"), {target});
    static const QRegularExpression pagesLine(QStringLiteral("Pages:\\s+(\\d+)"));
    // Takes the count from pdfinfo's Pages line. If the line does not match, the count is 0 and
    // the check below fails.
    const int pages = pagesLine.match(info.out).captured(1).toInt();
    // The cover, the contents, then the two rooms' own reports of at least three pages each.
    EXPECT_GE(pages, 8) << info.out.toStdString();
    const QString text = run(QStringLiteral("pdftotext"), {target, QStringLiteral("-")}).out;
    for (const char *expected :
         {"Rapport du projet", "Chaufferie Nord", "CH-2026-014", "Sommaire", "Local pompes"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // The last page's footer reads Page N / N, so the numbering runs across the whole document.
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 / %1").arg(pages)));

    // Without a path: the name the application suggests, in the current folder.
    const ToolRun named = tool(
        {QStringLiteral("report"), QStringLiteral("--project"), QStringLiteral("demo-project")});
    ASSERT_EQ(named.status, 0) << named.err.toStdString();
    // With no target the file goes into the working directory, which run sets to the temporary
    // directory. The demo-project id must exist in the store the tool opens.
    const QString suggested = path(QStringLiteral("Rapport_projet_TavolunePlus_Atelier_A.pdf"));
    EXPECT_EQ(QDir::cleanPath(named.out.trimmed()), QDir::cleanPath(suggested));
    // The written file begins with the PDF header.
    EXPECT_TRUE(readFile(suggested).startsWith("%PDF-"));

    // In English when asked, cover and contents included.
    const QString english = path(QStringLiteral("english.pdf"));
    const ToolRun inEnglish
        = tool({QStringLiteral("report"), QStringLiteral("--lang"), QStringLiteral("en"),
                QStringLiteral("--project"), projectId, english});
    ASSERT_EQ(inEnglish.status, 0) << inEnglish.err.toStdString();
    const QString englishText
        = run(QStringLiteral("pdftotext"), {english, QStringLiteral("-")}).out;
    // Room names are data and stay as stored, while the headings switch language and no French
    // heading remains.
    for (const char *expected : {"Project report", "Contents", "Local pompes", "Technical report"})
        EXPECT_TRUE(englishText.contains(QString::fromUtf8(expected))) << expected;
    for (const char *french : {"Rapport du projet", "Sommaire", "Rapport technique"})
        EXPECT_FALSE(englishText.contains(QString::fromUtf8(french))) << french;
}

// Exit status 1 marks a failure while running and 2 a usage error. In neither case may the target
// file appear.
TEST_F(ToolProjectReport, UnknownProjectAndUsageErrors)
{
    const QString target = path(QStringLiteral("nothing.pdf"));
    const ToolRun unknown = tool(
        {QStringLiteral("report"), QStringLiteral("--project"), QStringLiteral("nope"), target});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("Unknown project: nope")))
        << unknown.err.toStdString();
    EXPECT_TRUE(unknown.out.isEmpty());
    EXPECT_FALSE(QFile::exists(target));

    // Usage errors: --project with no id, a second target path, and the language de.
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("report"), QStringLiteral("--project")},
          QStringList{QStringLiteral("report"), QStringLiteral("--project"),
                      QStringLiteral("demo-project"), target, path(QStringLiteral("b.pdf"))},
          QStringList{QStringLiteral("report"), QStringLiteral("--lang"), QStringLiteral("de"),
                      QStringLiteral("--project"), QStringLiteral("demo-project"), target}}) {
        const ToolRun wrong = tool(arguments);
        EXPECT_EQ(wrong.status, 2) << arguments.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_FALSE(QFile::exists(target));

    const ToolRun unwritable
        = tool({QStringLiteral("report"), QStringLiteral("--project"),
                QStringLiteral("demo-project"), path(QStringLiteral("no/such/folder/x.pdf"))});
    // A target inside a folder that does not exist fails at write time with status 1.
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_TRUE(unwritable.err.contains(QStringLiteral("Cannot write")))
        << unwritable.err.toStdString();
}

} // namespace
} // namespace tavolune
