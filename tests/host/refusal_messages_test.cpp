// What the user reads when the data cannot be opened or a file given to the program is refused:
// the reason, in the interface's language, with the path.

#include "app/root/start_screen.h"
#include "core/errors.h"
#include "l10n/strings.h"
#include "services/project_file/project_file_io.h"
#include "services/project_file/project_file_service.h"
#include "tests/support/limited_child.h"
#include "window/command_line.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

using namespace tavolune;
using namespace tavolune::host;
using namespace tavolune::testing;

TEST(RefusalMessages, TheErrorScreenNamesTheStorageCauseAndThePathInTheInterfaceLanguage)
{
    const Strings fr = Strings::load(QStringLiteral("fr"));
    const Strings en = Strings::load(QStringLiteral("en"));
    const QString path = QStringLiteral("/home/lea/.local/share/Tavolune/tavolune_plus.db");
    struct Case
    {
        StorageCause cause;
        const char *french;
        const char *english;
    };
    const QList<Case> cases = {
        {StorageCause::diskFull, "Le disque est plein : %1", "The disk is full: %1"},
        {StorageCause::readOnly, "Le support est en lecture seule : %1",
         "The medium is read-only: %1"},
        {StorageCause::accessDenied, "Accès refusé à %1", "Access denied to %1"},
    };
    for (const Case &c : cases) {
        const auto error
            = std::make_exception_ptr(StorageError(c.cause, path, QStringLiteral("disk I/O")));
        EXPECT_EQ(StartScreen::failureText(fr, error),
                  QStringLiteral("Impossible d’ouvrir les données locales.\n")
                      + QString::fromUtf8(c.french).arg(path));
        EXPECT_EQ(StartScreen::failureText(en, error),
                  QStringLiteral("The local data could not be opened.\n")
                      + QString::fromUtf8(c.english).arg(path));
    }
    // Any other failure keeps the general message alone.
    EXPECT_EQ(StartScreen::failureText(
                  fr, std::make_exception_ptr(StateError(QStringLiteral("not ours")))),
              fr(QStringLiteral("error")));

    StartScreen screen;
    screen.showState(true, en,
                     std::make_exception_ptr(StorageError(StorageCause::diskFull, path, {})));
    // The path may wrap after any separator.
    EXPECT_EQ(
        screen.findChild<QLabel *>(QStringLiteral("startMessage"))->text().remove(QChar(0x200B)),
        QStringLiteral("The local data could not be opened.\nThe disk is full: ") + path);
    // A long path wraps at its separators and the label grows to show every line.
    const QString longPath = QStringLiteral(
        "/home/lea-marie-dupont/.local/share/Tavolune/TavolunePlus/tavolune_plus.db");
    screen.showState(
        true, fr, std::make_exception_ptr(StorageError(StorageCause::accessDenied, longPath, {})));
    screen.resize(700, 500);
    screen.show();
    QCoreApplication::processEvents();
    auto *message = screen.findChild<QLabel *>(QStringLiteral("startMessage"));
    EXPECT_GE(message->heightForWidth(message->width()), 3 * message->fontMetrics().height());
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));
    screen.showState(false, en);
    EXPECT_EQ(screen.findChild<QLabel *>(QStringLiteral("startMessage"))->text(),
              en(QStringLiteral("loading")));
}

TEST(RefusalMessages, AFileTheProgramCannotReadIsNotImportedAndTheNoticeSaysWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner
                                                      | QFile::ExeOwner | QFile::ReadOther
                                                      | QFile::ExeOther));
    const auto make = [&](const QString &name, qint64 size) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.resize(size);
        return file.fileName();
    };
    const QString good = make(QStringLiteral("good.tavolune"), 10);
    // Sparse files: only their announced size is judged here. A project file with photos may be
    // well above the 50 MiB of the rest; the reader decides, so the pre-check lets it through up
    // to the reader's own outer limit, and refuses only what the reader would never read.
    const QString withPhotos
        = make(QStringLiteral("photos.tavolune"), ProjectFileService::kMaxFileBytes + 1);
    const QString atLimit = make(QStringLiteral("limit.tavolune"), kMaxProjectFileReadBytes);
    const QString large = make(QStringLiteral("large.tavolune"), kMaxProjectFileReadBytes + 1);
    ASSERT_EQ(QFileInfo(large).size(), kMaxProjectFileReadBytes + 1);
    const QString missing = dir.filePath(QStringLiteral("gone.tavolune"));
    const QString folder = dir.filePath(QStringLiteral("folder.tavolune"));
    ASSERT_TRUE(QDir().mkdir(folder));

    QList<FileRefusal> refusals;
    EXPECT_EQ(importableFiles({missing, good, withPhotos, folder, atLimit, large}, &refusals),
              (QStringList{good, withPhotos, atLimit}));
    const Strings fr = Strings::load(QStringLiteral("fr"));
    EXPECT_EQ(refusalNotice(refusals, fr),
              QStringLiteral("Fichier introuvable : %1\n"
                             "Ce chemin désigne un dossier, pas un fichier : %2\n"
                             "Fichier trop volumineux pour un projet : %3")
                  .arg(missing, folder, large));
    EXPECT_EQ(refusalNotice(refusals.mid(0, 1), Strings::load(QStringLiteral("en"))),
              QStringLiteral("File not found: %1").arg(missing));

    if (::geteuid() != 0)
        return;
    // A file of another user that this one may not read.
    ASSERT_TRUE(QFile::setPermissions(good, QFile::ReadOwner | QFile::WriteOwner));
    const QString notice = runInLimitedChild({0, true}, [&] {
        QList<FileRefusal> refused;
        const QStringList kept = importableFiles({good}, &refused);
        return kept.isEmpty() ? refusalNotice(refused, fr) : QStringLiteral("(imported)");
    });
    EXPECT_EQ(notice, QStringLiteral("Accès refusé à %1").arg(good));
}
