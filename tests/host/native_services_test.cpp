#include "services/native_file_chooser.h"
#include "services/native_print_share.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

using namespace tavolune;
using namespace tavolune::host;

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
    QFuture<std::optional<QString>> answer
        = chooser.saveFile(QStringLiteral("Enregistrer"), QStringLiteral("Atelier A.tavolune"),
                           {{QStringLiteral("Projet"), {QStringLiteral("tavolune")}}});
    QFileDialog *dialog = window.findChild<QFileDialog *>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("tavolune"));
    EXPECT_FALSE(answer.isFinished());
    dialog->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.isFinished(); }, 2000));
    EXPECT_EQ(answer.result(), std::nullopt);
}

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
    NativePrintShare service(nullptr, folder, [&](const QString &path) { offered.append(path); });
    const QByteArray pdf("%PDF-1.4 test");

    tavolune::testing::await(
        service.share(QStringLiteral("Rapport_TavolunePlus_Local 01.pdf"), pdf));
    const QString expected
        = QDir(folder).filePath(QStringLiteral("Rapport_TavolunePlus_Local 01.pdf"));
    EXPECT_EQ(offered, QStringList{expected});
    EXPECT_EQ(tavolune::testing::readFile(expected), pdf);

    tavolune::testing::await(service.share(QStringLiteral("../escape.pdf"), pdf));
    EXPECT_EQ(offered.last(), QDir(folder).filePath(QStringLiteral("escape.pdf")));
    EXPECT_FALSE(QFile::exists(cache.filePath(QStringLiteral("escape.pdf"))));

    EXPECT_FALSE(tavolune::testing::failureOf(service.share(QStringLiteral(".."), pdf)).isEmpty());
    EXPECT_EQ(offered.size(), 2);
}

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
