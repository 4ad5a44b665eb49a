#include "services/report/report_layout.h"
#include "services/report/report_photos.h"
#include "services/report/report_service.h"
#include "tests/photos/photo_samples.h"
#include "tests/report/report_fixtures.h"

#include <QRegularExpression>
#include <QtMath>

#include <gtest/gtest.h>

namespace tavolune {
namespace {

using namespace testing;
using report::PlacedBlock;
using report::ReportPhoto;

// A landscape, a portrait and a caption-less photo: the appendix's three shapes of slot. Without
// thumbnails, so that the cards stay as they are and only the appendix shows them.
QList<ReportPhoto> threePhotos()
{
    return {
        {1,
         QStringLiteral("Console pompe"),
         QStringLiteral("cheville M10"),
         encodedPicture(samplePicture(QSize(1600, 1200)), "jpeg"),
         {}},
        {1,
         QStringLiteral("Console pompe"),
         QStringLiteral("vue de loin"),
         encodedPicture(samplePicture(QSize(600, 1200)), "jpeg"),
         {}},
        {3,
         QStringLiteral("Support chemin de câbles"),
         QString(),
         encodedPicture(samplePicture(QSize(800, 800)), "jpeg"),
         {}},
    };
}

ReportService serviceWith(const QList<ReportPhoto> &photos)
{
    ReportService service;
    service.setReportDate(QDate(2025, 3, 5));
    if (!photos.isEmpty())
        service.setPhotoSource([photos] { return photos; });
    return service;
}

TEST(ReportPhotos, CaptionNamesTheSupportAndSaysTheCaptionWhenThereIsOne)
{
    EXPECT_EQ(report::reportPhotoCaption(
                  {12, QStringLiteral("Console"), QStringLiteral(" M10 "), {}, {}}),
              QStringLiteral("12 · Console — M10"));
    EXPECT_EQ(
        report::reportPhotoCaption({3, QStringLiteral("Console"), QStringLiteral("  "), {}, {}}),
        QStringLiteral("3 · Console"));
}

// Two photos a page after the cards, each within the page's body, wide or tall as its picture,
// under its caption; without photos the report has no such pages.
TEST(ReportPhotos, AppendixPlacesTwoPhotosAPageAfterTheCards)
{
    const auto without = serviceWith({}).layoutNow(SurfacePalette(), PipeRouteMode::ninety,
                                                   demoProject(), demoRoom(), demoSupports());
    const auto with = serviceWith(threePhotos())
                          .layoutNow(SurfacePalette(), PipeRouteMode::ninety, demoProject(),
                                     demoRoom(), demoSupports());
    ASSERT_EQ(with->pages.size(), without->pages.size() + 2);
    for (const report::ReportPage &page : without->pages)
        EXPECT_TRUE(page.images.isEmpty());

    QList<QList<const report::PageImage *>> perPage;
    for (qsizetype p = without->pages.size(); p < with->pages.size(); ++p) {
        const report::ReportPage &page = with->pages.at(p);
        perPage.append(QList<const report::PageImage *>());
        for (const report::PageImage &image : page.images) {
            perPage.last().append(&image);
            EXPECT_GE(image.rect.top(), with->contentTop);
            EXPECT_LE(image.rect.bottom(), with->bodyBottom + 1e-6);
            EXPECT_GE(image.rect.left(), report::PageGeometry::kLeft - 1e-6);
            EXPECT_LE(image.rect.right(),
                      report::PageGeometry::kWidth - report::PageGeometry::kRight + 1e-6);
            // Readable: at least a third of the page's height or its whole width.
            EXPECT_TRUE(image.rect.height() > 250
                        || image.rect.width() > report::PageGeometry::contentWidth() - 1)
                << image.rect.width() << "x" << image.rect.height();
        }
        int photoBlocks = 0;
        for (const PlacedBlock &block : page.blocks)
            photoBlocks += block.kind == PlacedBlock::Kind::photo;
        EXPECT_EQ(photoBlocks, page.images.size());
    }
    ASSERT_EQ(perPage.size(), 2);
    ASSERT_EQ(perPage[0].size(), 2);
    ASSERT_EQ(perPage[1].size(), 1);
    // The picture keeps its shape: 4:3, then 1:2.
    EXPECT_NEAR(perPage[0][0]->rect.width() / perPage[0][0]->rect.height(), 4.0 / 3, 0.01);
    EXPECT_NEAR(perPage[0][1]->rect.width() / perPage[0][1]->rect.height(), 0.5, 0.01);
    EXPECT_LT(perPage[0][0]->rect.bottom(), perPage[0][1]->rect.top());

    QStringList texts;
    for (const report::PageText &t : with->pages.at(without->pages.size()).texts)
        texts.append(t.text);
    EXPECT_TRUE(texts.contains(QStringLiteral("Photos")));
    EXPECT_TRUE(texts.contains(QStringLiteral("1 · Console pompe — cheville M10")));
    EXPECT_TRUE(texts.contains(QStringLiteral("1 · Console pompe — vue de loin")));
    // Every page counts the appendix in its footer.
    const QString last = QStringLiteral("Page %1 / %1").arg(with->pages.size());
    bool footer = false;
    for (const report::PageText &t : with->pages.last().texts)
        footer = footer || t.text == last;
    EXPECT_TRUE(footer);
}

// In the PDF the photos are real images and their captions real text.
TEST(ReportPhotos, PdfHoldsThePicturesAndTheirCaptions)
{
    const QByteArray pdf = serviceWith(threePhotos())
                               .buildNow(SurfacePalette(), PipeRouteMode::ninety, demoProject(),
                                         demoRoom(), demoSupports());
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("1 · Console pompe — cheville M10")));
    EXPECT_TRUE(text.contains(QStringLiteral("3 · Support chemin de câbles")));
    const QString images
        = popplerOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list")}, pdf);
    static const QRegularExpression imageRow(QStringLiteral("^\\s*\\d+\\s+\\d+\\s+image\\s"),
                                             QRegularExpression::MultilineOption);
    EXPECT_EQ(images.count(imageRow), 3) << images.toStdString();
}

// Pictures fill their frame keeping their shape, but a small one stops at twice its pixel size.
TEST(ReportPhotos, PrintedSizeFillsTheFrameUpToTwiceThePixelSize)
{
    struct Case
    {
        QSizeF pixels, frame, expected;
    };
    const Case cases[] = {
        {{2048, 1536}, {400, 400}, {400, 300}}, {{1536, 2048}, {400, 400}, {300, 400}},
        {{64, 64}, {480, 300}, {128, 128}},     {{300, 100}, {480, 300}, {480, 160}},
        {{0, 0}, {480, 300}, {0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(report::printedPictureSize(c.pixels, c.frame), c.expected)
            << c.pixels.width() << "x" << c.pixels.height();
}

// Decoded for print at about 200 dpi of its printed size: a large photo shrinks, a small one and
// a damaged one stay as they are.
TEST(ReportPhotos, PictureForPrintScalesDownToThePrintedSizeOnly)
{
    const QByteArray big = encodedPicture(samplePicture(QSize(2048, 1536)), "jpeg");
    EXPECT_EQ(report::pictureForPrint(big, QSizeF(144, 108)).size(), QSize(400, 300));
    EXPECT_EQ(report::pictureForPrint(big, QSizeF(1000, 750)).size(), QSize(2048, 1536));
    const QByteArray small = encodedPicture(samplePicture(QSize(64, 64)), "jpeg");
    EXPECT_EQ(report::pictureForPrint(small, QSizeF(128, 128)).size(), QSize(64, 64));
    EXPECT_TRUE(
        report::pictureForPrint(QByteArrayLiteral("not a picture"), QSizeF(10, 10)).isNull());
}

// The PDF carries each photo at print resolution, not at its stored size, and a small photo
// keeps a modest size, centred in the page's width.
TEST(ReportPhotos, PdfEmbedsPhotosAtPrintResolution)
{
    const QList<ReportPhoto> photos{
        {1,
         QStringLiteral("Console"),
         {},
         encodedPicture(samplePicture(QSize(2048, 1536)), "jpeg"),
         {}},
        {2, QStringLiteral("Petite"), {}, encodedPicture(samplePicture(QSize(64, 64)), "jpeg"), {}},
    };
    const auto service = serviceWith(photos);
    const auto laidOut = service.layoutNow(SurfacePalette(), PipeRouteMode::ninety, demoProject(),
                                           demoRoom(), demoSupports());
    const report::PageImage &small = laidOut->pages.last().images.last();
    EXPECT_EQ(small.rect.size(), QSizeF(128, 128));
    EXPECT_NEAR(small.rect.center().x(), report::PageGeometry::kWidth / 2, 1);

    const QByteArray pdf = service.buildNow(SurfacePalette(), PipeRouteMode::ninety, demoProject(),
                                            demoRoom(), demoSupports());
    const QString list = popplerOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list")}, pdf);
    static const QRegularExpression imageRow(
        QStringLiteral("^\\s*\\d+\\s+\\d+\\s+image\\s+(\\d+)\\s+(\\d+)"),
        QRegularExpression::MultilineOption);
    QList<QSize> sizes;
    for (const QRegularExpressionMatch &m : imageRow.globalMatch(list))
        sizes.append(QSize(m.captured(1).toInt(), m.captured(2).toInt()));
    ASSERT_EQ(sizes.size(), 2) << list.toStdString();
    // The content width at 200 dpi bounds the large one.
    const int widest = qCeil(report::PageGeometry::contentWidth() / 72 * 200);
    EXPECT_LE(sizes[0].width(), widest);
    EXPECT_GT(sizes[0].width(), widest / 2);
    EXPECT_EQ(sizes[1], QSize(64, 64));
}

} // namespace
} // namespace tavolune
