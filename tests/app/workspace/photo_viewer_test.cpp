// The photo viewer on a small screen and for a screen reader, and the support list's photo count.

#include "app/workspace/photo_viewer.h"
#include "app/workspace/support_list_model.h"
#include "services/photos/photo_import.h"
#include "tests/app/workspace/workspace_screen_fixture.h"
#include "tests/photos/photo_samples.h"

#include <QLabel>
#include <QLineEdit>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

const QString kPump = QStringLiteral("demo-support-1"); // first row

class PhotoViewerTest : public WorkspaceScreenTest
{
protected:
    // Three photos on the pump's support: "a" taken at a known time, one without caption or
    // time, "c".
    void storeThreePhotos(const QString &supportId = kPump)
    {
        QList<SupportPhoto> photos;
        for (const char *caption : {"a", "", "c"}) {
            SupportPhoto photo = PhotoImport::fromBytes(
                encodedPicture(samplePicture(QSize(400, 300)), "jpeg"), QStringLiteral("x.jpg"));
            photo.caption = QString::fromLatin1(caption);
            photo.takenAt = photos.isEmpty() ? std::optional<QDateTime>(
                                QDateTime(QDate(2025, 6, 14), QTime(9, 30), Qt::UTC))
                                             : std::nullopt;
            photos.append(photo);
        }
        await(store->addSupportPhotos(supportId, photos));
    }

    PhotoViewer *openViewer()
    {
        open();
        auto *viewer = openPhotoViewer(screen, state(), TavolTheme(), kPump,
                                       await(store->supportPhotos(kPump)), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return viewer->imageShown(); }, 5000));
        return viewer;
    }
};

} // namespace

// The full year in both languages; English puts the day first with the month's name, so that
// "6/14/25" cannot be read two ways.
TEST(PhotoTakenText, ShowsTheFullYearInBothLanguages)
{
    const QDateTime taken(QDate(2024, 3, 2), QTime(8, 15));
    EXPECT_EQ(photoTakenText(taken, QStringLiteral("fr")), QStringLiteral("02/03/2024 08:15"));
    EXPECT_EQ(photoTakenText(taken, QStringLiteral("en")), QStringLiteral("2 Mar 2024 08:15"));
}

// The picture is named by its caption, or by its place when it has none, and described by the
// time it was taken; without a time the date label is not left as an empty object.
TEST_F(PhotoViewerTest, PictureIsNamedAndDescribedForScreenReaders)
{
    storeThreePhotos();
    PhotoViewer *viewer = openViewer();
    auto *canvas = viewer->findChild<QWidget *>(QStringLiteral("photoCanvas"));
    auto *taken = viewer->findChild<QLabel *>(QStringLiteral("photoTakenAt"));
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(taken, nullptr);
    const QDateTime when = QDateTime(QDate(2025, 6, 14), QTime(9, 30), Qt::UTC).toLocalTime();
    EXPECT_EQ(canvas->accessibleName(), QStringLiteral("a"));
    EXPECT_EQ(canvas->accessibleDescription(), photoTakenText(when, QStringLiteral("fr")));
    EXPECT_TRUE(taken->isVisible());

    viewer->step(1);
    EXPECT_EQ(canvas->accessibleName(), QStringLiteral("Photo 2 sur 3"));
    EXPECT_EQ(canvas->accessibleDescription(), QString());
    EXPECT_FALSE(taken->isVisible());

    // A caption typed and stored names the picture at once.
    viewer->captionField()->setText(QStringLiteral("cheville"));
    viewer->storeCaption();
    EXPECT_EQ(canvas->accessibleName(), QStringLiteral("cheville"));
    viewer->close();
    settle();
}

// On an 800 × 600 screen every control stays on it: the viewer's smallest size fits, in the
// longer language.
TEST_F(PhotoViewerTest, FitsAnEightHundredBySixHundredScreen)
{
    storeThreePhotos();
    PhotoViewer *viewer = openViewer();
    const QSize smallest = viewer->minimumSizeHint().expandedTo(viewer->minimumSize());
    EXPECT_LE(smallest.width(), 780) << smallest.width();
    EXPECT_LE(smallest.height(), 560) << smallest.height();
    viewer->close();
    settle();
}

// A support row tells a screen reader how many photos it has, and nothing when it has none.
TEST_F(PhotoViewerTest, SupportRowDescribesItsPhotoCount)
{
    storeThreePhotos();
    open();
    auto *model = screen->findChild<SupportListModel *>();
    ASSERT_NE(model, nullptr);
    const int row = model->rowOf(kPump);
    ASSERT_GE(row, 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return model->index(row).data(SupportListModel::PhotoCountRole).toInt() == 3; },
        5000));
    EXPECT_EQ(model->index(row).data(Qt::AccessibleDescriptionRole).toString(),
              QStringLiteral("3 photos"));
    const int other = row == 0 ? 1 : 0;
    EXPECT_EQ(model->index(other).data(Qt::AccessibleDescriptionRole).toString(), QString());

    SupportRow one = model->rows().at(other);
    one.photoCount = 1;
    QList<SupportRow> rows = model->rows();
    rows[other] = one;
    model->setRows(rows);
    EXPECT_EQ(model->index(other).data(Qt::AccessibleDescriptionRole).toString(),
              QStringLiteral("1 photo"));
}
