/*
 * Drives PhotoImport end to end on pictures built by the sample helpers. It covers decoding JPEG,
 * PNG and WebP bytes, scaling them so the long side is at most 2048 pixels, and storing a JPEG
 * with a 256-pixel thumbnail. It also covers applying the camera orientation and reading the EXIF
 * capture time. Bad input must be refused with a PhotoImportError whose reason and message start
 * match. The background entry points return QFutures that carry either the photo or that error.
 */
#include "services/photos/photo_import.h"
#include "tests/photos/photo_samples.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

// A failed decode records a test failure and returns a null image, whose size then fails the
// checks that follow as well.
QImage decoded(const QByteArray &jpeg)
{
    QImage image;
    EXPECT_TRUE(image.loadFromData(jpeg, "JPEG"));
    return image;
}

} // namespace

TEST(PhotoImport, EachFormatIsStoredAsAJpegWithinTheLongSideAndAThumbnail)
{
    const QImage picture = samplePicture(QSize(3000, 2000));
    for (const char *format : {"jpeg", "png", "webp"}) {
        SCOPED_TRACE(format);
        const QString name = QStringLiteral("photo.%1").arg(format);
        const SupportPhoto photo = PhotoImport::fromBytes(encodedPicture(picture, format), name);
        const QImage stored = decoded(photo.jpeg);
        // Scaling 3000 × 2000 to a long side of 2048 gives 2000 × 2048 / 3000 = 1365.3, kept as
        // 1365.
        EXPECT_EQ(stored.size(), QSize(2048, 1365));
        // The thumbnail's short side is 2000 × 256 / 3000 = 170.7, and the test expects 170, so
        // the fraction is dropped rather than rounded.
        EXPECT_EQ(decoded(photo.thumbnail).size(), QSize(256, 170));
        // The marked corner is still top left: nothing was turned or mirrored.
        EXPECT_GT(qRed(stored.pixel(20, 20)), 200);
        // Near the bottom right, outside the red quarter, the red channel follows the horizontal
        // gradient and so stays below full.
        EXPECT_LT(qRed(stored.pixel(2000, 1300)), 255);
        // The sample bytes carry no EXIF time, so takenAt stays empty.
        EXPECT_FALSE(photo.takenAt.has_value());
    }
    // A small picture keeps its size.
    const SupportPhoto small
        = PhotoImport::fromBytes(encodedPicture(samplePicture(QSize(640, 480)), "png"), "a.png");
    // 640 × 480 is under the limit and is not scaled up.
    EXPECT_EQ(decoded(small.jpeg).size(), QSize(640, 480));
}

TEST(PhotoImport, TheCameraOrientationIsApplied)
{
    // Stored 400 × 200 with "turn a quarter to the right": it is seen 200 × 400.
    const QByteArray jpeg = encodedPicture(samplePicture(QSize(4000, 2000)), "jpeg",
                                           QImageIOHandler::TransformationRotate90);
    const SupportPhoto photo = PhotoImport::fromBytes(jpeg, "turned.jpg");
    const QImage stored = decoded(photo.jpeg);
    // Turned, the 4000 × 2000 source is 2000 × 4000, and scaling its long side to 2048 gives 1024
    // × 2048.
    EXPECT_EQ(stored.size(), QSize(1024, 2048));
    // The red corner was the top left; turned right it is the top right.
    EXPECT_GT(qRed(stored.pixel(1000, 20)), 200);
    // The top left now shows the gradient, not red; red here would mean the orientation was
    // ignored.
    EXPECT_LT(qRed(stored.pixel(20, 20)), 100);
}

TEST(PhotoImport, TheTimeTakenComesFromTheExifData)
{
    const QImage picture = samplePicture(QSize(320, 240));
    // original is the raw EXIF date text and offset the optional zone text; an empty offset writes
    // no zone entry at all.
    struct Case
    {
        QByteArray original;
        QByteArray offset;
        QString expected; // as stored; empty for none
    };
    const std::vector<Case> cases = {
        {"2024:05:03 14:07:21", "", "2024-05-03T14:07:21"},
        {"2024:05:03 14:07:21", "+02:00", "2024-05-03T14:07:21+02:00"},
        // A camera without a clock.
        {"0000:00:00 00:00:00", "", ""},
        {"                   ", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.original.toStdString());
        const SupportPhoto photo
            = PhotoImport::fromBytes(jpegWithExifTime(picture, c.original, c.offset), "a.jpg");
        // A time without a zone reads back without a suffix. The all-zero and all-blank dates
        // count as no time and give empty text.
        EXPECT_EQ(photo.takenAtText(), c.expected);
    }
}

TEST(PhotoImport, A108MegapixelPhoneJpegIsTakenInTurnedAsItsCameraSays)
{
    // Grey keeps the source picture to 108 MB; the bright quarter shows the orientation.
    QImage picture(12000, 9000, QImage::Format_Grayscale8);
    picture.fill(40);
    QPainter(&picture).fillRect(QRect(0, 0, 3000, 2250), Qt::white);
    const QByteArray jpeg
        = encodedPicture(picture, "jpeg", QImageIOHandler::TransformationRotate90);
    // Releasing the 108 MB source before importing keeps it from staying alive alongside the
    // importer's own buffers.
    picture = QImage();
    const SupportPhoto photo = PhotoImport::fromBytes(jpeg, "big108.jpg");
    const QImage stored = decoded(photo.jpeg);
    // The 12000 × 9000 source, turned, is 9000 × 12000, and scaling 12000 to 2048 makes the width
    // 9000 × 2048 / 12000 = 1536.
    EXPECT_EQ(stored.size(), QSize(1536, 2048));
    // The bright quarter, top left in the source, lands top right after the turn.
    EXPECT_GT(qGray(stored.pixel(1500, 20)), 200);
    EXPECT_LT(qGray(stored.pixel(20, 20)), 100);
}

TEST(PhotoImport, HostileOrBrokenFilesAreRefusedWithTheirReason)
{
    using Reason = PhotoImportError::Reason;
    // The same 800 × 600 sample in three formats is the base for the wrong-name, truncated and
    // false-size cases.
    const QByteArray jpeg = encodedPicture(samplePicture(QSize(800, 600)), "jpeg");
    const QByteArray png = encodedPicture(samplePicture(QSize(800, 600)), "png");
    const QByteArray webp = encodedPicture(samplePicture(QSize(800, 600)), "webp");
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QString name;
        Reason reason;
        const char *message;
    };
    // Together, the JPEG claims put its limit above 12,000 × 9,000 and below 20,000 × 15,000,
    // while PNG is already refused at 12,000 × 9,000.
    const std::vector<Case> cases = {
        {"zero bytes", QByteArray(), "a.jpg", Reason::empty, "a.jpg is empty"},
        {"text", "not a picture at all", "a.jpg", Reason::notAnImage,
         "a.jpg is not a picture this program reads"},
        {"PNG named .jpg", png, "photo.jpg", Reason::wrongType,
         "photo.jpg holds a PNG picture, not the JPEG its name says"},
        {"JPEG named .webp", jpeg, "photo.webp", Reason::wrongType,
         "photo.webp holds a JPEG picture, not the WEBP its name says"},
        {"JPEG cut in half", jpeg.left(jpeg.size() / 2), "a.jpg", Reason::damaged,
         "a.jpg is damaged or cut short"},
        {"PNG cut in half", png.left(png.size() / 2), "a.png", Reason::damaged, "a.png is damaged"},
        {"WebP cut in half", webp.left(webp.size() / 2), "a.webp", Reason::damaged,
         "a.webp is damaged"},
        {"JPEG claiming 30,000 × 30,000", jpegClaimingSize(jpeg, 30000, 30000), "big.jpg",
         Reason::tooLarge, "big.jpg is too large: 30000 × 30000 pixels"},
        {"PNG claiming 30,000 × 30,000", pngHeaderClaimingSize(30000, 30000), "big.png",
         Reason::tooLarge, "big.png is too large: 30000 × 30000 pixels"},
        // A JPEG may be larger than the other formats, but only with a picture behind its header.
        {"JPEG claiming 12,000 × 9,000 over 800 × 600 data", jpegClaimingSize(jpeg, 12000, 9000),
         "big.jpg", Reason::damaged, "big.jpg is damaged"},
        {"JPEG claiming 20,000 × 15,000", jpegClaimingSize(jpeg, 20000, 15000), "big.jpg",
         Reason::tooLarge, "big.jpg is too large: 20000 × 15000 pixels"},
        // PNG cannot be decoded shrunk: the old limit holds.
        {"PNG claiming 12,000 × 9,000", pngHeaderClaimingSize(12000, 9000), "big.png",
         Reason::tooLarge, "big.png is too large: 12000 × 9000 pixels"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            PhotoImport::fromBytes(c.bytes, c.name);
            // This is reached only if fromBytes returned; any exception other than
            // PhotoImportError escapes the loop and fails the test.
            ADD_FAILURE() << "accepted";
        } catch (const PhotoImportError &error) {
            // The enums are compared as ints, and only the message's start must match, so text
            // after the given prefix does not break the test.
            EXPECT_EQ(int(error.reason()), int(c.reason));
            EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(QString::fromUtf8(c.message)))
                << error.what();
        }
    }
}

TEST(PhotoImport, FilesArePickedUpFromDiskOnAWorkerAndPastedImagesToo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("mur.jpg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(jpegWithExifTime(samplePicture(QSize(1200, 900)), "2023:11:30 08:00:00"));
    file.close();

    // The EXIF time written into the file arrives through the future's result.
    QFuture<SupportPhoto> done = PhotoImport::fromFileInBackground(path);
    done.waitForFinished();
    EXPECT_EQ(done.result().takenAtText(), "2023-11-30T08:00:00");

    QFuture<SupportPhoto> missing = PhotoImport::fromFileInBackground(dir.filePath("none.jpg"));
    try {
        // The worker's PhotoImportError is expected to be rethrown here by waitForFinished, in the
        // test's thread; a missing path has the reason unreadable.
        missing.waitForFinished();
        ADD_FAILURE() << "a missing file was accepted";
    } catch (const PhotoImportError &error) {
        EXPECT_EQ(int(error.reason()), int(PhotoImportError::Reason::unreadable));
    }

    // A fully transparent 3000 × 3000 picture exceeds the limit on both sides, so it shrinks to
    // 2048 × 2048.
    QImage pasted(3000, 3000, QImage::Format_ARGB32);
    pasted.fill(Qt::transparent);
    // result() blocks until the worker has finished.
    const SupportPhoto photo = PhotoImport::fromImageInBackground(pasted).result();
    const QImage stored = decoded(photo.jpeg);
    EXPECT_EQ(stored.size(), QSize(2048, 2048));
    // Transparency becomes white, as a viewer shows it.
    EXPECT_GT(qGray(stored.pixel(100, 100)), 245);
}

TEST(PhotoImport, TheThumbnailOfAStoredJpegIsMadeAgain)
{
    const SupportPhoto photo
        = PhotoImport::fromBytes(encodedPicture(samplePicture(QSize(2000, 1000)), "jpeg"), "a.jpg");
    // The 2000 × 1000 picture is under the limit and stored at full size. The thumbnail rebuilt
    // from those JPEG bytes alone is 256 × 128, and bytes that do not decode throw.
    EXPECT_EQ(decoded(PhotoImport::thumbnailOfJpeg(photo.jpeg)).size(), QSize(256, 128));
    EXPECT_THROW(PhotoImport::thumbnailOfJpeg("nonsense"), PhotoImportError);
}
