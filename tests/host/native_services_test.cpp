/*
 * Tests the desktop file chooser and the print and share service against real Qt dialogs,
 * temporary folders and a fake xdg-open. Each dialog call returns a QFuture at once, with the
 * dialog already a child of the window, so a test finds it, answers it, then spins the event loop
 * until the future settles. The chooser picks a start folder per kind, from the direction and the
 * first extension. That folder is kept in memory and, once rememberFoldersIn is given a store, in
 * a LocalStore setting that outlives the chooser. Sharing writes the PDF under a cleaned name in
 * the share folder before handing the path to an offer function.
 */
#include "core/database/local_store.h"
#include "core/errors.h"
#include "platform/platform_registry.h"
#include "services/native_file_chooser.h"
#include "services/native_print_share.h"
#include "sqlite/native_sqlite_service.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPromise>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace tavolune;
using namespace tavolune::host;

// Each group becomes "Label (*.ext ...)", with its extensions in the given order and case, so
// "pdf" and "PDF" both appear.
TEST(FileChooserTest, FiltersNameEveryGroupWithItsExtensions)
{
    EXPECT_EQ(
        nameFilters({{QStringLiteral("Projet Tavolune+"), {QStringLiteral("tavolune")}},
                     {QStringLiteral("PDF"), {QStringLiteral("pdf"), QStringLiteral("PDF")}}}),
        QStringList({QStringLiteral("Projet Tavolune+ (*.tavolune)"),
                     QStringLiteral("PDF (*.pdf *.PDF)")}));
}

TEST(FileChooserTest, SaveDialogOpensWithoutANestedLoopAndCancelAnswersNothing)
{
    QWidget window;
    window.show();
    NativeFileChooser chooser(&window);
    // The future is unfinished when saveFile returns, which shows the dialog was shown without
    // blocking in a nested exec.
    QFuture<std::optional<QString>> answer
        = chooser.saveFile(QStringLiteral("Enregistrer"), QStringLiteral("Atelier A.tavolune"),
                           {{QStringLiteral("Projet"), {QStringLiteral("tavolune")}}});
    QFileDialog *dialog = window.findChild<QFileDialog *>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    // The default suffix comes from the only extension given, so a typed name without one gets
    // ".tavolune".
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("tavolune"));
    EXPECT_FALSE(answer.isFinished());
    dialog->reject();
    // The future settles through the event loop, so the test polls for up to 2000 ms instead of
    // reading it right after reject.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.isFinished(); }, 2000));
    EXPECT_EQ(answer.result(), std::nullopt);
}

namespace {

// A home folder of the test's own, with no desktop folder settings of the user's.
struct TemporaryHome
{
    // dir is declared first, so it exists before home reads its path; the canonical path lets
    // comparisons hold where the temporary folder sits behind a symlink.
    TemporaryHome()
        : oldHome(qgetenv("HOME"))
        , oldConfig(qgetenv("XDG_CONFIG_HOME"))
        , home(QDir(dir.path()).canonicalPath())
    {
        // An empty config folder under the fake home means no user-dirs settings, so the
        // platform's default Documents location applies.
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    }
    // Runs before the members are destroyed, so the variables point back to the real home before
    // the temporary folder goes.
    ~TemporaryHome()
    {
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }
    QTemporaryDir dir;
    QByteArray oldHome;
    QByteArray oldConfig;
    QString home;
};

} // namespace

TEST(FileChooserTest, TheFirstFolderIsTheDocumentsElseTheHome)
{
    TemporaryHome home;
    // With no Documents folder on disk, the home itself is the answer.
    EXPECT_EQ(documentsFolder(), home.home) << "no Documents folder";
    ASSERT_TRUE(QDir(home.home).mkdir(QStringLiteral("Documents")));
    EXPECT_EQ(documentsFolder(), home.home + QStringLiteral("/Documents"));
}

namespace {

// Answers the file dialog the chooser opened (once it shows): a file, or nothing (cancel).
// Returns the folder it started in.
QString answerDialog(QWidget &window, const std::optional<QString> &file)
{
    // Polls for up to 5000 ms; the marker string makes the caller's expectation fail readably
    // instead of dereferencing a null dialog.
    if (!QTest::qWaitFor([&] { return window.findChild<QFileDialog *>() != nullptr; }, 5000))
        return QStringLiteral("(no dialog)");
    auto *dialog = window.findChild<QFileDialog *>();
    // Read before answering, since the dialog is gone afterwards.
    const QString started = dialog->directory().absolutePath();
    if (file) {
        dialog->selectFile(*file);
        static_cast<QDialog *>(dialog)->accept(); // the file dialog's own checks run
    } else {
        dialog->reject();
    }
    (void)QTest::qWaitFor([&] { return !window.findChild<QFileDialog *>(); }, 2000);
    return started;
}

const QList<FileTypeGroup> kPdf = {{QStringLiteral("PDF"), {QStringLiteral("pdf")}}};
const QList<FileTypeGroup> kCsv = {{QStringLiteral("CSV"), {QStringLiteral("csv")}}};

// Clearing the registry drops any service an earlier test left; the store then keeps its data in
// folder. Returns null after 10 s so the caller's ASSERT fails.
std::shared_ptr<LocalStore> openStore(const QString &folder)
{
    PlatformRegistry::instance().clear();
    PlatformRegistry::instance().registerSqlite(std::make_shared<NativeSqliteService>(folder));
    QFuture<std::shared_ptr<LocalStore>> open = LocalStore::open();
    if (!QTest::qWaitFor([&] { return open.isFinished(); }, 10000))
        return nullptr;
    return open.result();
}

} // namespace

// The kind is "save_" or "open_" plus the first group's first extension in lower case: "PDF" gives
// "pdf", no groups give "any", and "../x y" loses its dots, slash and space to give "xy".
TEST(FileChooserTest, KindsAreTheDirectionAndTheFirstExtension)
{
    const struct
    {
        bool save;
        QList<FileTypeGroup> groups;
        const char *kind;
    } cases[] = {
        {true, kPdf, "save_pdf"},
        {false, kPdf, "open_pdf"},
        {false, {{QStringLiteral("Projet"), {QStringLiteral("tavolune")}}}, "open_tavolune"},
        {true,
         {{QStringLiteral("PDF"), {QStringLiteral("PDF"), QStringLiteral("pdf")}}},
         "save_pdf"},
        {true, {}, "save_any"},
        {true, {{QStringLiteral("Bad"), {QStringLiteral("../x y")}}}, "save_xy"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(NativeFileChooser::kindOf(c.save, c.groups), QLatin1String(c.kind));
    }
    EXPECT_EQ(NativeFileChooser::settingKey(QStringLiteral("save_pdf")),
              QStringLiteral("file_chooser_folder_save_pdf"));
}

// Trace: two cancels leave save_pdf at Documents; the third dialog still starts there but picks
// Exports/r.pdf, so the fourth starts in Exports. CSV saving and PDF opening are other kinds and
// stay at Documents.
TEST(FileChooserTest, EachKindStartsInTheDocumentsThenWhereItsLastFileWasPicked)
{
    TemporaryHome home;
    ASSERT_TRUE(QDir(home.home).mkdir(QStringLiteral("Documents")));
    QWidget window;
    window.show();
    QTemporaryDir picked;
    const QString exports = picked.filePath(QStringLiteral("Exports"));
    ASSERT_TRUE(QDir().mkpath(exports));

    NativeFileChooser chooser(&window);
    const QString documents = QDir(documentsFolder()).absolutePath();
    EXPECT_EQ(documents, QDir(home.home).filePath(QStringLiteral("Documents")));

    auto first = chooser.saveFile(QStringLiteral("Enregistrer"), QStringLiteral("r.pdf"), kPdf);
    EXPECT_EQ(answerDialog(window, std::nullopt), documents) << "first dialog";
    auto second = chooser.saveFile(QStringLiteral("Enregistrer"), QStringLiteral("r.pdf"), kPdf);
    EXPECT_EQ(answerDialog(window, std::nullopt), documents) << "a cancelled dialog moves nothing";
    auto third = chooser.saveFile(QStringLiteral("Enregistrer"), QStringLiteral("r.pdf"), kPdf);
    EXPECT_EQ(answerDialog(window, QDir(exports).filePath(QStringLiteral("r.pdf"))), documents);
    ASSERT_TRUE(QTest::qWaitFor([&] { return third.isFinished(); }, 2000));
    EXPECT_EQ(third.result(), QDir(exports).filePath(QStringLiteral("r.pdf")));

    auto fourth = chooser.saveFile(QStringLiteral("Enregistrer"), QStringLiteral("r.pdf"), kPdf);
    EXPECT_EQ(answerDialog(window, std::nullopt), exports) << "the kind's last folder";
    auto csv = chooser.saveFile(QStringLiteral("Exporter"), QStringLiteral("s.csv"), kCsv);
    EXPECT_EQ(answerDialog(window, std::nullopt), documents) << "another kind keeps its own";
    auto open = chooser.openFile(QStringLiteral("Ouvrir"), kPdf);
    EXPECT_EQ(answerDialog(window, std::nullopt), documents) << "opening is a kind of its own";

    // A second chooser given picked.path() starts save_pdf there, not in Exports, which only the
    // first chooser learned.
    NativeFileChooser other(&window, picked.path());
    EXPECT_EQ(other.startFolder(QStringLiteral("save_pdf")), picked.path())
        << "each chooser remembers its own folders";

    // Once the remembered folder is removed, startFolder falls back to Documents.
    ASSERT_TRUE(QDir(exports).removeRecursively());
    EXPECT_EQ(QDir(chooser.startFolder(QStringLiteral("save_pdf"))).absolutePath(), documents)
        << "a folder removed since is no place to start";
}

// A folder picked while a store is attached is written to it under the kind's setting key, and a
// new chooser on a reopened store reads it back.
TEST(FileChooserTest, TheFoldersOutliveARestartInTheStore)
{
    TemporaryHome home;
    ASSERT_TRUE(QDir(home.home).mkdir(QStringLiteral("Documents")));
    const QString documents = QDir(documentsFolder()).absolutePath();
    QTemporaryDir data;
    QTemporaryDir picked;
    const QString reports = QDir(picked.path()).absolutePath();
    QWidget window;
    window.show();
    {
        std::shared_ptr<LocalStore> store = openStore(data.path());
        ASSERT_TRUE(store);
        NativeFileChooser chooser(&window);
        chooser.rememberFoldersIn(store);
        auto saved = chooser.saveFile(QStringLiteral("Enregistrer"), QStringLiteral("r.pdf"), kPdf);
        EXPECT_EQ(answerDialog(window, QDir(reports).filePath(QStringLiteral("r.pdf"))), documents);
        ASSERT_TRUE(QTest::qWaitFor([&] { return saved.isFinished(); }, 2000));
        QFuture<std::optional<QString>> kept
            = store->setting(NativeFileChooser::settingKey(QStringLiteral("save_pdf")));
        kept.waitForFinished();
        // The setting holds the folder of the picked file, not the file itself.
        EXPECT_EQ(kept.result(), reports);
        store->close().waitForFinished();
        // A closed store costs nothing but the memory across runs.
        auto after = chooser.saveFile(QStringLiteral("Enregistrer"), QStringLiteral("r.pdf"), kPdf);
        // After the store closed, this chooser still starts in reports from its memory.
        EXPECT_EQ(answerDialog(window, std::nullopt), reports);
    }
    std::shared_ptr<LocalStore> store = openStore(data.path());
    ASSERT_TRUE(store);
    NativeFileChooser restarted(&window);
    restarted.rememberFoldersIn(store);
    auto again = restarted.saveFile(QStringLiteral("Enregistrer"), QStringLiteral("r.pdf"), kPdf);
    EXPECT_EQ(answerDialog(window, std::nullopt), reports);
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.isFinished(); }, 2000));
    EXPECT_EQ(again.result(), std::nullopt);
    auto csv = restarted.saveFile(QStringLiteral("Exporter"), QStringLiteral("s.csv"), kCsv);
    EXPECT_EQ(answerDialog(window, std::nullopt), documents) << "nothing stored for this kind";
    store->close().waitForFinished();
    // Leaves no sqlite service registered for later tests.
    PlatformRegistry::instance().clear();
}

// Only the last path part is kept, with both "/" and "\" as separators; "..", a name ending in
// "..", blanks and empty input all give an empty name.
TEST(PrintShareTest, SharedNamesStayInsideTheShareFolder)
{
    const struct
    {
        const char *given;
        const char *expected;
    } cases[] = {
        {"Rapport_TavolunePlus_Local 01.pdf", "Rapport_TavolunePlus_Local 01.pdf"},
        {"../../etc/passwd", "passwd"},
        {"/tmp/x/Rapport.pdf", "Rapport.pdf"},
        {"..\\..\\Rapport.pdf", "Rapport.pdf"},
        {"..", ""},
        {"a/..", ""},
        {"   ", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sharedFileName(QString::fromUtf8(c.given)), QString::fromUtf8(c.expected))
            << c.given;
}

TEST(PrintShareTest, ShareWritesThePdfThenOffersIt)
{
    QTemporaryDir cache;
    const QString folder = cache.filePath(QStringLiteral("shared"));
    QStringList offered;
    // The offer function records each path and reports it as taken at once.
    NativePrintShare service(nullptr, folder, [&](const QString &path) {
        offered.append(path);
        return QtFuture::makeReadyFuture(true);
    });
    const QByteArray pdf("%PDF-1.4 test");

    // The "shared" folder does not exist yet, so share creates it before writing.
    tavolune::testing::await(
        service.share(QStringLiteral("Rapport_TavolunePlus_Local 01.pdf"), pdf));
    const QString expected
        = QDir(folder).filePath(QStringLiteral("Rapport_TavolunePlus_Local 01.pdf"));
    EXPECT_EQ(offered, QStringList{expected});
    EXPECT_EQ(tavolune::testing::readFile(expected), pdf);

    // The parent-folder part is dropped, so the file lands in the share folder and nothing is
    // written beside it.
    tavolune::testing::await(service.share(QStringLiteral("../escape.pdf"), pdf));
    EXPECT_EQ(offered.last(), QDir(folder).filePath(QStringLiteral("escape.pdf")));
    EXPECT_FALSE(QFile::exists(cache.filePath(QStringLiteral("escape.pdf"))));

    // A name that cleans to empty fails the share before any offer, so two paths stay recorded.
    EXPECT_FALSE(tavolune::testing::failureOf(service.share(QStringLiteral(".."), pdf)).isEmpty());
    EXPECT_EQ(offered.size(), 2);
}

TEST(PrintShareTest, AFileNoApplicationTookFailsTheShareNamingWhereItWasWritten)
{
    QTemporaryDir cache;
    const QString folder = cache.filePath(QStringLiteral("shared"));
    const QByteArray pdf("%PDF-1.4 test");
    const QString path = QDir(folder).filePath(QStringLiteral("Rapport.pdf"));
    struct Case
    {
        const char *name;
        std::function<QFuture<bool>()> offer;
        QString failure; // empty: shared
    };
    const QList<Case> cases{
        {"taken", [] { return QtFuture::makeReadyFuture(true); }, QString()},
        {"taken later",
         [] {
             // The promise is shared with the timer's lambda, which keeps it alive until it gives
             // true after 50 ms.
             auto promise = std::make_shared<QPromise<bool>>();
             promise->start();
             QTimer::singleShot(50, [promise] {
                 promise->addResult(true);
                 promise->finish();
             });
             return promise->future();
         },
         QString()},
        {"refused", [] { return QtFuture::makeReadyFuture(false); },
         QStringLiteral("No application could open ") + path},
        {"offer failed",
         [] {
             return QtFuture::makeExceptionalFuture<bool>(
                 std::make_exception_ptr(StateError(QStringLiteral("no desktop"))));
         },
         QStringLiteral("no desktop")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The lambda holds c by reference, which stays valid because share finishes inside this
        // iteration.
        NativePrintShare service(nullptr, folder, [&](const QString &) { return c.offer(); });
        QFuture<void> shared = service.share(QStringLiteral("Rapport.pdf"), pdf);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shared.isFinished(); }, 2000));
        EXPECT_EQ(tavolune::testing::failureOf(shared), c.failure);
        // The file stays whether the offer took it, refused it or failed.
        EXPECT_EQ(tavolune::testing::readFile(path), pdf) << "the file stays for the user";
    }
}

namespace {

// A folder holding an xdg-open of the test's making, first on PATH while it lives.
class FakeXdgOpen
{
public:
    explicit FakeXdgOpen(const QByteArray &body)
        : m_oldPath(qgetenv("PATH"))
    {
        QFile script(m_bin.filePath(QStringLiteral("xdg-open")));
        script.open(QIODevice::WriteOnly);
        // The script appends each argument on its own line to "calls" next to itself, then runs
        // the case's body.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/calls\"\n" + body);
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Put first on PATH so a lookup of xdg-open finds this script before any installed one.
        qputenv("PATH", QFile::encodeName(m_bin.path()) + ':' + m_oldPath);
    }
    // Runs before m_bin is destroyed, so PATH never names a removed folder.
    ~FakeXdgOpen() { qputenv("PATH", m_oldPath); }
    QByteArray calls() const { return tavolune::testing::readFile(m_bin.filePath("calls")); }

private:
    QTemporaryDir m_bin;
    QByteArray m_oldPath;
};

} // namespace

// Exit 0 means opened, a nonzero exit or a kill means not, and a process still running after the
// 500 ms limit counts as opened.
TEST(PrintShareTest, TheDefaultApplicationIsJudgedByXdgOpensExitStatus)
{
    const struct
    {
        const char *name;
        QByteArray body;
        bool opened;
    } cases[] = {
        {"opened", "exit 0\n", true},
        {"no method available", "echo 'xdg-open: no method available' >&2\nexit 3\n", false},
        {"killed", "kill -9 $$\n", false},
        {"viewer still open", "exec sleep 30\n", true},
    };
    const QString path = QStringLiteral("/tmp/Rapport partagé.pdf");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeXdgOpen xdgOpen(c.body);
        QFuture<bool> opened = openWithDefaultApplication(path, std::chrono::milliseconds(500));
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened.isFinished(); }, 5000));
        EXPECT_EQ(opened.result(), c.opened);
        // Exactly one line proves the path, with its space and accent, reached xdg-open as a
        // single argument.
        EXPECT_EQ(xdgOpen.calls(), path.toUtf8() + '\n');
    }
}

// Printing shows a modal dialog without blocking; a reject answers false and the paint callback
// never runs.
TEST(PrintShareTest, CancelledPrintDialogAnswersFalseWithoutPainting)
{
    QWidget window;
    window.show();
    NativePrintShare service(&window);
    bool painted = false;
    QFuture<bool> answer
        = service.print(QStringLiteral("Rapport"), [&](QPagedPaintDevice &) { painted = true; });
    QDialog *dialog = window.findChild<QDialog *>();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(answer.isFinished());
    dialog->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.isFinished(); }, 2000));
    EXPECT_FALSE(answer.result());
    EXPECT_FALSE(painted);
}
