#include "app/workspace/drawing_area.h"
#include "services/photos/photo_import.h"
#include "tests/app/workspace/workspace_screen_fixture.h"
#include "tests/photos/photo_samples.h"

using namespace tavolune;
using namespace tavolune::testing;

namespace {

const QString kPump = QStringLiteral("demo-support-1"); // first row, number 1

class DrawingPhotoMarksTest : public WorkspaceScreenTest
{
protected:
    void storePhotos(const QString &id, int count)
    {
        QList<SupportPhoto> photos;
        for (int i = 0; i < count; ++i)
            photos.append(PhotoImport::fromBytes(
                encodedPicture(samplePicture(QSize(400, 300)), "jpeg"), QStringLiteral("x.jpg")));
        await(store->addSupportPhotos(id, photos));
    }

    static int markedCount(TechnicalView *view, const QString &id)
    {
        return view->painter() ? view->painter()->state().photoCounts.value(id) : -1;
    }

    // The drawing the layout shows: the wide one's, or the narrow one's compact drawing.
    TechnicalView *drawing() const
    {
        return screen->desktopDrawing() ? screen->desktopDrawing()->drawing()
                                        : screen->compactDrawing()->drawing();
    }
};

} // namespace

// Both layouts: the drawing marks the support with its photo count and says so to the
// accessibility interface; a photo added or deleted changes the mark at once, and the last one
// deleted takes it away.
TEST_F(DrawingPhotoMarksTest, MarkFollowsThePhotosOfTheSupport)
{
    storePhotos(kPump, 2);
    for (QSize size : {QSize(1280, 860), QSize(800, 900)}) {
        open(size);
        TechnicalView *view = drawing();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(markedCount(view, kPump), 2);
        EXPECT_EQ(view->accessibleDescription(),
                  QStringLiteral("Supports avec photos, et combien : 1 (2)"));
        EXPECT_FALSE(view->painter()->cameraMarks(QSizeF(view->size())).isEmpty());

        state()->addPhotoImage(kPump, samplePicture(QSize(320, 240)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return markedCount(view, kPump) == 3; }, 15000));
        EXPECT_EQ(view->accessibleDescription(),
                  QStringLiteral("Supports avec photos, et combien : 1 (3)"));

        const QList<SupportPhoto> stored = await(store->supportPhotos(kPump));
        ASSERT_EQ(stored.size(), 3);
        state()->deletePhoto(kPump, stored[0].id);
        settle();
        EXPECT_EQ(markedCount(view, kPump), 2);
        if (size.width() < 1000) { // the second round ends with no photo left
            for (int i = 1; i < 3; ++i)
                state()->deletePhoto(kPump, stored[i].id);
            settle();
            EXPECT_EQ(markedCount(view, kPump), 0);
            EXPECT_TRUE(view->accessibleDescription().isEmpty());
            EXPECT_TRUE(view->painter()->cameraMarks(QSizeF(view->size())).isEmpty());
        }
        window.reset();
        screen = nullptr;
    }
}

// The report's photos carry the stored thumbnails its cards show.
TEST_F(DrawingPhotoMarksTest, ReportPhotosCarryTheStoredThumbnails)
{
    storePhotos(kPump, 1);
    open();
    const QList<report::ReportPhoto> photos = state()->reportPhotoSource()();
    ASSERT_EQ(photos.size(), 1);
    const QList<SupportPhoto> stored = await(store->supportPhotosWithImages(kPump));
    EXPECT_EQ(photos.first().thumbnail, stored.first().thumbnail);
    EXPECT_FALSE(photos.first().thumbnail.isEmpty());
}
