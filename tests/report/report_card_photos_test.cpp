/*
 * Checks how each support's photos reach the report. The first three thumbnails of a support are
 * drawn in its card below the text, with a "+N" mark for the rest, and every photo also gets a
 * full-size block in an appendix. layoutWith builds a layout through ReportService with a fixed
 * date, a language and an optional photo source. cardPieces then cuts each card block out of that
 * layout, with texts and boxes made relative to the block's top left. That lets two layouts that
 * place the same card at different heights be compared directly.
 */
#include "services/report/report_layout.h"
#include "services/report/report_photos.h"
#include "services/report/report_service.h"
#include "tests/photos/photo_samples.h"
#include "tests/report/report_fixtures.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tavolune {
namespace {

using namespace testing;
using report::PlacedBlock;
using report::ReportLanguage;
using report::ReportLayout;
using report::ReportPhoto;

// Encodes a generated picture of the given size as JPEG. roomPhotos stores these bytes as
// thumbnails, and the first test compares them byte for byte with the card images.
QByteArray thumbnail(QSize size)
{
    return encodedPicture(samplePicture(size), "jpeg");
}

// Support 1 has five photos (one of them upright), support 3 has one.
QList<ReportPhoto> roomPhotos()
{
    QList<ReportPhoto> photos;
    for (int i = 0; i < 5; ++i) {
        // Index 1 gets an upright 144 × 256 thumbnail, whose width to height ratio of 0.5625 the
        // first test expects the card to keep. The other four are landscape 256 × 192.
        const QSize thumb = i == 1 ? QSize(144, 256) : QSize(256, 192);
        // The full picture is four times the thumbnail's size, e.g. 1024 × 768 for 256 × 192, so
        // the card thumbnail and the appendix picture are different data.
        photos.append({1, QStringLiteral("Console pompe"), QStringLiteral("vue %1").arg(i),
                       encodedPicture(samplePicture(thumb * 4), "jpeg"), thumbnail(thumb)});
    }
    photos.append({3, QStringLiteral("Support chemin de câbles"), QString(),
                   encodedPicture(samplePicture(QSize(800, 600)), "jpeg"),
                   thumbnail(QSize(256, 192))});
    return photos;
}

// Returns the layout, not the PDF, so tests can read positions. The photo source is set only for a
// non-empty list, so an empty list gives a service that was never given a source at all.
std::shared_ptr<const ReportLayout>
layoutWith(const QList<ReportPhoto> &photos, ReportLanguage language,
           const QList<SupportPlacement> &supports = demoSupports())
{
    ReportService service;
    service.setReportDate(QDate(2025, 3, 5));
    service.setLanguage(language);
    if (!photos.isEmpty())
        service.setPhotoSource([photos] { return photos; });
    return service.layoutNow(SurfacePalette(), PipeRouteMode::ninety, demoProject(), demoRoom(),
                             supports);
}

// What one card holds, relative to its block's top left: comparable between two layouts where
// the card sits at different heights.
struct CardContents
{
    // Each entry reads "x,y text", with the baseline relative to the block's top left and printed
    // to three decimals, so equal lists mean the same texts at the same places within the card.
    QStringList texts;
    QList<QRectF> boxes;
    // Unlike texts and boxes, images keep page coordinates; the tests compare their rects with
    // block.
    QList<report::PageImage> images;
    // The card block's rectangle in page coordinates, used as the frame for containment checks.
    QRectF block;
    // Index into layout.pages; -1 only until cardPieces fills it.
    int page = -1;
};

// Returns one entry per block of the given support's card, in page order, so a card split over
// pages gives several entries. A text belongs to the block when its baseline lies inside it, a box
// when it lies wholly inside. An image belongs when it merely intersects, so an image crossing the
// frame is still collected and then fails the containment checks in the tests.
QList<CardContents> cardPieces(const ReportLayout &layout, int supportNumber)
{
    QList<CardContents> pieces;
    for (int p = 0; p < layout.pages.size(); ++p) {
        const report::ReportPage &page = layout.pages.at(p);
        for (const PlacedBlock &block : page.blocks) {
            if (block.kind != PlacedBlock::Kind::card || block.supportNumber != supportNumber)
                continue;
            CardContents card;
            card.block = block.rect;
            card.page = p;
            const QPointF origin = block.rect.topLeft();
            for (const report::PageText &t : page.texts) {
                if (block.rect.contains(t.baseline))
                    card.texts.append(QStringLiteral("%1,%2 %3")
                                          .arg(t.baseline.x() - origin.x(), 0, 'f', 3)
                                          .arg(t.baseline.y() - origin.y(), 0, 'f', 3)
                                          .arg(t.text));
            }
            for (const report::PageBox &b : page.boxes) {
                if (block.rect.contains(b.rect))
                    card.boxes.append(b.rect.translated(-origin));
            }
            for (const report::PageImage &image : page.images) {
                if (block.rect.intersects(image.rect))
                    card.images.append(image);
            }
            pieces.append(card);
        }
    }
    return pieces;
}

// Only a common area wider and taller than 1e-6 counts, so two blocks that share an edge, one
// ending at y = 100 and the next starting there, do not overlap.
bool overlaps(const QRectF &a, const QRectF &b)
{
    const QRectF common = a.intersected(b);
    return common.width() > 1e-6 && common.height() > 1e-6;
}

// A card shows its support's first three thumbnails, in order, inside its frame and under its
// text, with "+2" for the two left to the appendix; in both languages.
TEST(ReportCardPhotos, CardsShowTheFirstThreeThumbnailsUnderTheirText)
{
    const QList<ReportPhoto> photos = roomPhotos();
    for (ReportLanguage language : {ReportLanguage::french, ReportLanguage::english}) {
        const auto layout = layoutWith(photos, language);
        // For each support: its number, how many thumbnails its card must show, and the mark for
        // the rest. Support 1 has five photos, so 3 are shown with "+2"; support 3 has one, so 1
        // is shown with no mark.
        for (const auto &[number, shown, more] :
             {std::tuple{1, 3, QStringLiteral("+2")}, std::tuple{3, 1, QString()}}) {
            const QList<CardContents> pieces = cardPieces(*layout, number);
            ASSERT_EQ(pieces.size(), 1) << number;
            const CardContents &card = pieces.first();
            ASSERT_EQ(card.images.size(), shown) << number;
            double textBottom = 0;
            const report::ReportPage &page = layout->pages.at(card.page);
            for (const report::PageText &t : page.texts) {
                // A text's lowest point is taken as its baseline plus 0.3 of its font size. The
                // "+N" mark is left out because it sits beside the thumbnails, not above them.
                if (card.block.contains(t.baseline) && t.text != more)
                    textBottom = std::max(textBottom, t.baseline.y() + t.style.size * 0.3);
            }
            // Finds the first photo of this support in roomPhotos' order; the shown thumbnails
            // must follow it in sequence.
            int first = 0;
            while (photos[first].supportNumber != number)
                ++first;
            for (int i = 0; i < shown; ++i) {
                const report::PageImage &image = card.images[i];
                EXPECT_EQ(image.jpeg, photos[first + i].thumbnail) << number << " " << i;
                EXPECT_GT(image.rect.top(), textBottom) << number << " " << i;
                // Inside the frame, within its padding.
                EXPECT_TRUE(card.block.adjusted(9, 0, -9, -9).contains(image.rect))
                    << number << " " << i;
                // However large the stored thumbnail, it is drawn at most 60 high.
                EXPECT_LE(image.rect.height(), 60);
                if (i > 0) {
                    // Left to right, without touching, in photo order.
                    EXPECT_GT(image.rect.left(), card.images[i - 1].rect.right());
                }
            }
            // The upright thumbnail keeps its shape.
            if (number == 1) {
                EXPECT_NEAR(card.images[1].rect.width() / card.images[1].rect.height(), 144.0 / 256,
                            0.01);
            }
            // The mark counts only inside this card and to the right of the last thumbnail. For
            // support 3 the expected mark is empty, so there the check requires that no such text
            // is found.
            bool moreShown = false;
            for (const report::PageText &t : page.texts)
                moreShown = moreShown
                            || (t.text == more && t.baseline.x() > card.images.last().rect.right()
                                && card.block.contains(t.baseline));
            EXPECT_EQ(moreShown, !more.isEmpty()) << number;
        }
        // The appendix keeps every photo at its full size.
        int appendix = 0;
        for (const report::ReportPage &page : layout->pages) {
            for (const PlacedBlock &block : page.blocks)
                appendix += block.kind == PlacedBlock::Kind::photo;
        }
        EXPECT_EQ(appendix, photos.size());
        // No block of any page runs into another or out of the body.
        for (const report::ReportPage &page : layout->pages) {
            for (int a = 0; a < page.blocks.size(); ++a) {
                EXPECT_LE(page.blocks[a].rect.bottom(), layout->bodyBottom + 1e-6);
                for (int b = a + 1; b < page.blocks.size(); ++b)
                    EXPECT_FALSE(overlaps(page.blocks[a].rect, page.blocks[b].rect));
            }
        }
    }
}

// Cards of supports without photos are laid out exactly as without the appendix, whatever moves
// them down; photos without a stored thumbnail leave their card as it was; a report without
// photos holds no picture at all.
TEST(ReportCardPhotos, CardsWithoutThumbnailsAreUnchanged)
{
    // Three layouts of the same room: no photo source, the sample photos, and the same photos with
    // their thumbnails cleared. Only the second may change any card.
    const auto without = layoutWith({}, ReportLanguage::french);
    const auto with = layoutWith(roomPhotos(), ReportLanguage::french);
    QList<ReportPhoto> noThumbnails = roomPhotos();
    for (ReportPhoto &photo : noThumbnails)
        photo.thumbnail.clear();
    const auto bare = layoutWith(noThumbnails, ReportLanguage::french);

    for (const report::ReportPage &page : without->pages)
        EXPECT_TRUE(page.images.isEmpty());
    for (int number = 1; number <= demoSupports().size(); ++number) {
        const QList<CardContents> before = cardPieces(*without, number);
        ASSERT_FALSE(before.isEmpty());
        for (const auto *other : {with.get(), bare.get()}) {
            const QList<CardContents> after = cardPieces(*other, number);
            ASSERT_EQ(after.size(), before.size());
            // Only cards 1 and 3 hold photos, and only with thumbnails do they grow. They must
            // then be more than 50 units taller; their other contents are not compared.
            const bool changes = other == with.get() && (number == 1 || number == 3);
            for (int i = 0; i < before.size(); ++i) {
                if (changes) {
                    EXPECT_GT(after[i].block.height(), before[i].block.height() + 50) << number;
                    continue;
                }
                // Comparing block-relative texts and boxes and the block's size, not its position,
                // lets a card move down behind a taller card and still count as unchanged.
                EXPECT_EQ(after[i].texts, before[i].texts) << number;
                EXPECT_EQ(after[i].boxes, before[i].boxes) << number;
                EXPECT_EQ(after[i].block.size(), before[i].block.size()) << number;
                EXPECT_TRUE(after[i].images.isEmpty()) << number;
            }
        }
    }
}

// A card taller than a page keeps its photos at its end, within the page's body, on its last
// piece or on a piece of their own.
TEST(ReportCardPhotos, ALongCardEndsWithItsPhotos)
{
    QList<SupportPlacement> supports = demoSupports();
    // Each length is a separate run; "cheville" repeated 700 or 1020 times must make card 1 run
    // over at least two pieces.
    for (const int words : {700, 1020}) {
        supports[0].notes = QStringList(words, QStringLiteral("cheville")).join(QLatin1Char(' '));
        const auto layout = layoutWith(roomPhotos(), ReportLanguage::english, supports);
        const QList<CardContents> pieces = cardPieces(*layout, 1);
        ASSERT_GE(pieces.size(), 2) << words;
        // Every piece but the last holds no image, so the three thumbnails stay together at the
        // card's end.
        for (int i = 0; i + 1 < pieces.size(); ++i)
            EXPECT_TRUE(pieces[i].images.isEmpty()) << words;
        EXPECT_EQ(pieces.last().images.size(), 3) << words;
        for (const report::PageImage &image : pieces.last().images) {
            // Bounded by contentTop rather than bodyTop, so a thumbnail at the top of a fresh page
            // still keeps the gap under the header.
            EXPECT_GE(image.rect.top(), layout->contentTop) << words;
            EXPECT_LE(image.rect.bottom(), layout->bodyBottom) << words;
        }
    }
}

// In the PDF the thumbnails are images of their own, besides the appendix's.
TEST(ReportCardPhotos, PdfHoldsTheThumbnailsBesidesTheAppendix)
{
    ReportService service;
    service.setReportDate(QDate(2025, 3, 5));
    const QList<ReportPhoto> photos = roomPhotos();
    service.setPhotoSource([photos] { return photos; });
    const QByteArray pdf = service.buildNow(SurfacePalette(), PipeRouteMode::ninety, demoProject(),
                                            demoRoom(), demoSupports());
    const QString images
        = popplerOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list")}, pdf);
    // Counts rows of pdfimages -list whose type column is "image", skipping its header lines and
    // rows of other types such as masks.
    static const QRegularExpression imageRow(QStringLiteral("^\\s*\\d+\\s+\\d+\\s+image\\s"),
                                             QRegularExpression::MultilineOption);
    // Six full photos plus the thumbnails of the two cards, 3 + 1, give 10 images.
    EXPECT_EQ(images.count(imageRow), photos.size() + 4) << images.toStdString();
}

} // namespace
} // namespace tavolune
