#include "app/workspace/drawing_area.h"
#include "app/workspace/photo_strip.h"
#include "app/workspace/photo_viewer.h"
#include "core/settings_keys.h"
#include "services/photos/photo_import.h"
#include "technical_view/technical_view.h"
#include "tests/app/workspace/workspace_screen_fixture.h"
#include "tests/photos/photo_samples.h"

#include <QClipboard>
#include <QFile>
#include <QListView>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

const QString kPump = QStringLiteral("demo-support-1"); // first row

// An open dialog that answers the given files, and remembers what it was asked.
class ScriptedChooser final : public FileChooserService
{
public:
    QStringList answer;
    QString askedTitle;
    QList<FileTypeGroup> askedGroups;

    QFuture<std::optional<QString>> openFile(const QString &, const QList<FileTypeGroup> &) override
    {
        return QtFuture::makeReadyFuture(std::optional<QString>());
    }
    QFuture<std::optional<QString>> saveFile(const QString &, const QString &,
                                             const QList<FileTypeGroup> &) override
    {
        return QtFuture::makeReadyFuture(std::optional<QString>());
    }
    QFuture<std::optional<QStringList>> openFiles(const QString &title,
                                                  const QList<FileTypeGroup> &groups) override
    {
        askedTitle = title;
        askedGroups = groups;
        return QtFuture::makeReadyFuture(answer.isEmpty() ? std::optional<QStringList>()
                                                          : std::optional<QStringList>(answer));
    }
};

class PhotoStripTest : public WorkspaceScreenTest
{
protected:
    void TearDown() override { PlatformRegistry::instance().clear(); }

    PhotoStrip *openOnPump()
    {
        open();
        notices = new NoticeBar(window.get());
        clickRow(0);
        EXPECT_EQ(state()->selectedId(), kPump);
        auto *strip = screen->inspector()->findChild<PhotoStrip *>();
        EXPECT_NE(strip, nullptr);
        return strip;
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QString picture(const QString &name, QSize size = QSize(640, 480))
    {
        return writeFile(name, encodedPicture(samplePicture(size), "jpeg"));
    }

    void waitForImports()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !state()->addingPhotos(); }, 15000));
        settle();
    }

    QList<SupportPhoto> storedPhotos(const QString &id = kPump) const
    {
        return await(store->supportPhotos(id));
    }

    // Three photos already on the support, captioned "a", "b", "c".
    void storeThreePhotos()
    {
        QList<SupportPhoto> photos;
        for (const char *caption : {"a", "b", "c"}) {
            SupportPhoto photo = PhotoImport::fromBytes(
                encodedPicture(samplePicture(QSize(400, 300)), "jpeg"), QStringLiteral("x.jpg"));
            photo.caption = QString::fromLatin1(caption);
            photos.append(photo);
        }
        await(store->addSupportPhotos(kPump, photos));
    }

    static QStringList captions(const QList<SupportPhoto> &photos)
    {
        QStringList list;
        for (const SupportPhoto &photo : photos)
            list.append(photo.caption);
        return list;
    }

    // Picture files dropped over the selected support are taken; anywhere else on the drawing,
    // or a file that is no picture, they are refused.
    void checkDropsOn(TechnicalView *drawing)
    {
        QPoint overPump, overOther, overNothing(-1, -1);
        QString other;
        for (int y = 0; y < drawing->height(); y += 2) {
            for (int x = 0; x < drawing->width(); x += 2) {
                const SupportPlacement *under = drawing->supportAt(QPointF(x, y));
                if (!under && overNothing.x() < 0)
                    overNothing = QPoint(x, y);
                else if (under && under->id == kPump && overPump.isNull())
                    overPump = QPoint(x, y);
                else if (under && under->id != kPump && overOther.isNull())
                    overOther = QPoint(x, y), other = under->id;
            }
        }
        ASSERT_FALSE(overPump.isNull());
        ASSERT_FALSE(overOther.isNull());
        ASSERT_GE(overNothing.x(), 0);

        QMimeData pictures;
        pictures.setUrls({QUrl::fromLocalFile(picture(QStringLiteral("wall.jpg")))});
        QMimeData text;
        text.setUrls({QUrl::fromLocalFile(writeFile(QStringLiteral("notes.txt"), "text"))});
        const struct
        {
            const char *name;
            QPoint at;
            const QMimeData *data;
            bool taken;
        } cases[] = {
            {"over another support", overOther, &pictures, false},
            {"over the background", overNothing, &pictures, false},
            {"a text file over the selected support", overPump, &text, false},
            {"over the selected support", overPump, &pictures, true},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            // The entry is taken wherever it comes in when it carries pictures; the moves and the
            // drop only over the selected support.
            QDragEnterEvent enter(c.at, Qt::CopyAction, c.data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(drawing, &enter);
            EXPECT_EQ(enter.isAccepted(), c.data == &pictures);
            QDragMoveEvent move(c.at, Qt::CopyAction, c.data, Qt::LeftButton, Qt::NoModifier);
            move.setAccepted(false);
            QApplication::sendEvent(drawing, &move);
            EXPECT_EQ(move.isAccepted(), c.taken);
            QDropEvent drop(QPointF(c.at), Qt::CopyAction, c.data, Qt::LeftButton, Qt::NoModifier);
            drop.setAccepted(false);
            QApplication::sendEvent(drawing, &drop);
            EXPECT_EQ(drop.isAccepted(), c.taken);
            waitForImports();
            EXPECT_EQ(storedPhotos().size(), c.taken ? 1 : 0);
            EXPECT_TRUE(storedPhotos(other).isEmpty());
        }
        EXPECT_EQ(state()->selectedId(), kPump); // a drop is no way to select
    }

    QTemporaryDir files;
    NoticeBar *notices = nullptr;
};

} // namespace

// The button asks the chooser for pictures; what was picked is stored in the support, a file that
// is no picture gets its notice and stores nothing, and the strip shows the new thumbnail.
TEST_F(PhotoStripTest, AddButtonTakesInThePickedFilesAndRefusesABrokenOne)
{
    auto chooser = std::make_shared<ScriptedChooser>();
    PlatformRegistry::instance().registerFileChooser(chooser);
    PhotoStrip *strip = openOnPump();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->addButton()->accessibleName(), QStringLiteral("Ajouter des photos"));
    EXPECT_FALSE(strip->view()->isVisible());
    QSignalSpy noticesSent(state(), &WorkspaceState::notice);

    chooser->answer = {picture(QStringLiteral("wall.jpg")),
                       writeFile(QStringLiteral("broken.jpg"), QByteArray("not a picture at all"))};
    QTest::mouseClick(strip->addButton(), Qt::LeftButton);
    EXPECT_EQ(chooser->askedTitle, QStringLiteral("Choisir des photos"));
    ASSERT_EQ(chooser->askedGroups.size(), 1);
    EXPECT_TRUE(chooser->askedGroups.first().extensions.contains(QStringLiteral("jpg")));
    EXPECT_TRUE(chooser->askedGroups.first().extensions.contains(QStringLiteral("png")));
    waitForImports();

    EXPECT_EQ(storedPhotos().size(), 1);
    // One notice for the batch: what was added, then what was refused and why.
    ASSERT_EQ(noticesSent.size(), 1);
    EXPECT_EQ(notices->text(), QStringLiteral("1 photo ajoutée.\n« broken.jpg » n’est pas une "
                                              "image lisible (JPEG, PNG, WebP)."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->model()->rowCount() == 1; }, 5000));
    EXPECT_TRUE(strip->view()->isVisible());
    EXPECT_EQ(strip->model()->index(0).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Photo 1 sur 1"));
    EXPECT_EQ(state()->photoCount(kPump), 1);
    // The list's row carries the count its camera mark shows.
    EXPECT_EQ(screen->supportModel()->index(0).data(SupportListModel::PhotoCountRole).toInt(), 1);
    EXPECT_EQ(screen->supportModel()->index(1).data(SupportListModel::PhotoCountRole).toInt(), 0);

    // Only a refused file: nothing stored, the notice says why; a cancelled chooser does nothing.
    noticesSent.clear();
    chooser->answer = {writeFile(QStringLiteral("empty.png"), QByteArray())};
    QTest::mouseClick(strip->addButton(), Qt::LeftButton);
    waitForImports();
    EXPECT_EQ(storedPhotos().size(), 1);
    EXPECT_EQ(notices->text(), QStringLiteral("« empty.png » est vide : aucune photo ajoutée."));
    chooser->answer.clear();
    QTest::mouseClick(strip->addButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(storedPhotos().size(), 1);
}

// Pictures decoded side by side finish in any order; they are stored in the order they were
// picked. A second import adds rows after the first: the keyboard stays on its tile, and the
// rows already there count the new ones.
TEST_F(PhotoStripTest, PickedPicturesKeepTheirOrderAndLaterOnesComeInAsNewRows)
{
    auto chooser = std::make_shared<ScriptedChooser>();
    PlatformRegistry::instance().registerFileChooser(chooser);
    PhotoStrip *strip = openOnPump();
    ASSERT_NE(strip, nullptr);
    // The largest first: it is the last to be ready.
    const QList<QSize> sizes = {QSize(2400, 1800), QSize(64, 48), QSize(640, 480), QSize(90, 120)};
    for (int i = 0; i < 2; ++i)
        chooser->answer.append(picture(QStringLiteral("p%1.jpg").arg(i), sizes.at(i)));
    QTest::mouseClick(strip->addButton(), Qt::LeftButton);
    waitForImports();
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->model()->rowCount() == 2; }, 5000));
    strip->view()->setCurrentIndex(strip->model()->index(1));

    QSignalSpy resets(strip->model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(strip->model(), &QAbstractItemModel::rowsInserted);
    chooser->answer.clear();
    for (int i = 2; i < sizes.size(); ++i)
        chooser->answer.append(picture(QStringLiteral("p%1.jpg").arg(i), sizes.at(i)));
    QTest::mouseClick(strip->addButton(), Qt::LeftButton);
    waitForImports();
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->model()->rowCount() == 4; }, 5000));
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_EQ(strip->view()->currentIndex().row(), 1);
    EXPECT_EQ(strip->model()->index(0).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Photo 1 sur 4"));

    const QList<SupportPhoto> stored = storedPhotos();
    ASSERT_EQ(stored.size(), sizes.size());
    for (int i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(i);
        const QImage thumbnail = QImage::fromData(stored.at(i).thumbnail, "JPEG");
        EXPECT_EQ(thumbnail.width() > thumbnail.height(),
                  sizes.at(i).width() > sizes.at(i).height());
        EXPECT_EQ(std::max(thumbnail.width(), thumbnail.height()),
                  std::min(std::max(sizes.at(i).width(), sizes.at(i).height()),
                           SupportPhoto::kThumbnailLongSide));
        // The strip shows each photo's own thumbnail, decoded when asked for.
        EXPECT_EQ(strip->model()->index(i).data(Qt::DecorationRole).value<QImage>().size(),
                  thumbnail.size());
    }
}

// Files dropped on the strip and a picture pasted with Ctrl+V go to the selected support; only
// picture files are taken from a drop, and Ctrl+V in a text field pastes text as ever.
TEST_F(PhotoStripTest, DroppedFilesAndAPastedPictureAreAdded)
{
    PhotoStrip *strip = openOnPump();
    ASSERT_NE(strip, nullptr);

    auto *mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(picture(QStringLiteral("one.jpg"))),
                   QUrl::fromLocalFile(writeFile(QStringLiteral("notes.txt"), "text")),
                   QUrl(QStringLiteral("https://example.org/remote.jpg"))});
    EXPECT_EQ(droppedPictureFiles(mime).size(), 1);
    const QPoint centre = strip->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(centre), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &drop);
    EXPECT_TRUE(drop.isAccepted());
    waitForImports();
    EXPECT_EQ(storedPhotos().size(), 1);

    auto *textOnly = new QMimeData;
    textOnly->setText(QStringLiteral("hello"));
    QDragEnterEvent refused(centre, Qt::CopyAction, textOnly, Qt::LeftButton, Qt::NoModifier);
    refused.setAccepted(false);
    QApplication::sendEvent(strip, &refused);
    EXPECT_FALSE(refused.isAccepted());

    QGuiApplication::clipboard()->setImage(samplePicture(QSize(300, 200)));
    screen->supportList()->view()->setFocus();
    QTest::keyClick(screen->supportList()->view(), Qt::Key_V, Qt::ControlModifier);
    waitForImports();
    EXPECT_EQ(storedPhotos().size(), 2);

    // In a coordinate field the keys paste into the field.
    QGuiApplication::clipboard()->setText(QStringLiteral("1234"));
    QLineEdit *field = screen->inspector()->coordinateField(0);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    settle();
    EXPECT_EQ(field->text(), QStringLiteral("1234"));
    EXPECT_EQ(storedPhotos().size(), 2);
    delete mime;
    delete textOnly;
}

// Picture files dropped on the drawing go to the selected support when let go over it; over
// another support, over the background, or without a picture file, the drop is refused.
TEST_F(PhotoStripTest, FilesDroppedOnTheDrawingGoToTheSelectedSupportOnly)
{
    // The wide layout's drawing, and the narrow layout's compact one.
    for (const QSize size : {QSize(1400, 900), QSize(800, 900)}) {
        SCOPED_TRACE(size.width());
        open(size);
        clickRow(0);
        ASSERT_EQ(state()->selectedId(), kPump);
        await(databaseOf(*store).execute(QStringLiteral("DELETE FROM support_photos")));
        TechnicalView *drawing = screen->isWide() ? screen->desktopDrawing()->drawing()
                                                  : screen->compactDrawing()->drawing();
        ASSERT_EQ(screen->isWide(), size.width() > 1000);
        checkDropsOn(drawing);
    }
}

// Enter on a thumbnail opens the viewer; its caption, Alt+arrows and Delete reach the store.
TEST_F(PhotoStripTest, ViewerStoresCaptionOrderAndDeletion)
{
    storeThreePhotos();
    PhotoStrip *strip = openOnPump();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->model()->rowCount() == 3; }, 5000));
    EXPECT_EQ(strip->model()->index(1).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Photo 2 sur 3 : b"));

    strip->view()->setFocus();
    strip->view()->setCurrentIndex(strip->model()->index(0));
    QTest::keyClick(strip->view(), Qt::Key_Return);
    auto *viewer = waitForChild<PhotoViewer>();
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->imageShown(); }, 5000));
    EXPECT_EQ(viewer->positionText()->text(), QStringLiteral("1 / 3"));
    EXPECT_EQ(viewer->captionField()->text(), QStringLiteral("a"));

    // The caption is stored on Enter, and Enter presses no button of the viewer.
    viewer->captionField()->setFocus();
    viewer->captionField()->selectAll();
    QTest::keyClicks(viewer->captionField(), QStringLiteral("  cheville M10  "));
    QTest::keyClick(viewer->captionField(), Qt::Key_Return);
    settle();
    EXPECT_EQ(captions(storedPhotos()), (QStringList{"cheville M10", "b", "c"}));
    EXPECT_TRUE(viewer->isVisible());

    // Right moves on (the field gives the arrow up once left); Alt+Left moves the photo earlier.
    viewer->deleteButton()->setFocus();
    QTest::keyClick(viewer, Qt::Key_Right);
    EXPECT_EQ(viewer->positionText()->text(), QStringLiteral("2 / 3"));
    QTest::keyClick(viewer, Qt::Key_Left, Qt::AltModifier);
    settle();
    EXPECT_EQ(captions(storedPhotos()), (QStringList{"b", "cheville M10", "c"}));
    EXPECT_EQ(viewer->positionText()->text(), QStringLiteral("1 / 3"));
    QTest::keyClick(viewer, Qt::Key_Left, Qt::AltModifier); // already first: nothing
    settle();
    EXPECT_EQ(captions(storedPhotos()), (QStringList{"b", "cheville M10", "c"}));

    // Delete asks; cancel keeps the photo, confirm deletes the one shown.
    QTest::keyClick(viewer, Qt::Key_Delete);
    auto *ask = waitForChild<QDialog>(QStringLiteral("deletePhotoDialog"));
    ASSERT_NE(ask, nullptr);
    QTest::mouseClick(ask->findChild<QPushButton *>(QStringLiteral("cancelButton")),
                      Qt::LeftButton);
    settle();
    EXPECT_EQ(storedPhotos().size(), 3);
    viewer->requestDelete();
    QPointer<QDialog> confirm = waitForChild<QDialog>(QStringLiteral("deletePhotoDialog"));
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm->findChild<QPushButton *>(QStringLiteral("confirmDeletePhotoButton")),
                      Qt::LeftButton);
    settle();
    EXPECT_EQ(captions(storedPhotos()), (QStringList{"cheville M10", "c"}));
    EXPECT_EQ(viewer->positionText()->text(), QStringLiteral("1 / 2"));
    EXPECT_EQ(state()->photoCount(kPump), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->model()->rowCount() == 2; }, 5000));
    // The still-open support page's strip kept the screen reader's text in step.
    EXPECT_EQ(strip->model()->index(0).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Photo 1 sur 2 : cheville M10"));
}

// On a thumbnail, Delete and Alt+arrows are the photo's: in the rest of the workspace they
// delete or move the support.
TEST_F(PhotoStripTest, DeleteAndAltArrowsOnAThumbnailActOnThePhotoNotTheSupport)
{
    storeThreePhotos();
    PhotoStrip *strip = openOnPump();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->model()->rowCount() == 3; }, 5000));
    const SupportPlacement before = state()->selectedSupports().value(0);
    strip->view()->setFocus();
    strip->view()->setCurrentIndex(strip->model()->index(0));

    QTest::keyClick(strip->view(), Qt::Key_Right, Qt::AltModifier);
    settle();
    EXPECT_EQ(captions(storedPhotos()), (QStringList{"b", "a", "c"}));
    EXPECT_EQ(strip->view()->currentIndex().row(), 1);
    QTest::keyClick(strip->view(), Qt::Key_Left, Qt::AltModifier);
    settle();
    EXPECT_EQ(captions(storedPhotos()), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(state()->selectedSupports().value(0).xMm, before.xMm); // no nudge
    EXPECT_EQ(state()->selectedSupports().value(0).yMm, before.yMm);

    strip->view()->setCurrentIndex(strip->model()->index(1));
    QTest::keyClick(strip->view(), Qt::Key_Delete);
    QPointer<QDialog> ask = waitForChild<QDialog>(QStringLiteral("deletePhotoDialog"));
    ASSERT_NE(ask, nullptr);
    QTest::mouseClick(ask->findChild<QPushButton *>(QStringLiteral("confirmDeletePhotoButton")),
                      Qt::LeftButton);
    settle();
    EXPECT_EQ(captions(storedPhotos()), (QStringList{"a", "c"}));
    EXPECT_EQ(state()->selectedId(), kPump); // the support stays
    EXPECT_EQ(state()->supports().size(), await(store->supports(state()->room().id)).size());
}

// "Avec photos" follows the room until the user chooses, and the report reads every photo with
// its support's number in the list.
TEST_F(PhotoStripTest, ReportWithPhotosIsOnOnceTheRoomHasPhotosAndReadsThemAll)
{
    open();
    QAction *withPhotos = screen->titleBar()->reportMenu()->findChild<QAction *>(
        QStringLiteral("reportWithPhotosAction"));
    if (!withPhotos) {
        for (QAction *action : screen->titleBar()->reportMenu()->actions()) {
            if (action->objectName() == QStringLiteral("reportWithPhotosAction"))
                withPhotos = action;
        }
    }
    ASSERT_NE(withPhotos, nullptr);
    EXPECT_EQ(withPhotos->text(), QStringLiteral("Avec photos"));
    EXPECT_TRUE(withPhotos->isCheckable());
    EXPECT_FALSE(withPhotos->isChecked());

    const QString second = screen->supportModel()->idAt(1);
    state()->addPhotoFiles(second, {picture(QStringLiteral("a.jpg"))});
    waitForImports();
    EXPECT_TRUE(withPhotos->isChecked());
    EXPECT_TRUE(state()->reportWithPhotos());
    const QList<report::ReportPhoto> photos = state()->reportPhotoSource()();
    ASSERT_EQ(photos.size(), 1);
    int number = 0;
    for (int i = 0; i < state()->supports().size(); ++i) {
        if (state()->supports().at(i).id == second)
            number = i + 1;
    }
    EXPECT_EQ(photos.first().supportNumber, number);
    EXPECT_FALSE(photos.first().jpeg.isEmpty());

    withPhotos->trigger(); // the user's choice stands after more photos come
    EXPECT_FALSE(state()->reportWithPhotos());
    // ... and is kept for the project's next reports.
    settle();
    EXPECT_EQ(await(store->setting(settingKeys::reportPhotos.key(state()->project().id))),
              std::optional<QString>(QStringLiteral("off")));
    state()->addPhotoFiles(second, {picture(QStringLiteral("b.jpg"))});
    waitForImports();
    EXPECT_FALSE(withPhotos->isChecked());
}

// The narrow layout's details sheet holds the same strip, following the same support.
TEST_F(PhotoStripTest, DetailsSheetShowsTheStripOfTheSupport)
{
    storeThreePhotos();
    open(QSize(800, 900));
    ASSERT_FALSE(screen->isWide());
    QListView *list = screen->supportList()->view();
    list->setFocus();
    list->setCurrentIndex(screen->supportModel()->index(0));
    QTest::keyClick(list, Qt::Key_Return); // the row opens in the sheet
    settle();
    ASSERT_NE(screen->detailsSheet(), nullptr);
    auto *strip = screen->detailsSheet()->inspector()->findChild<PhotoStrip *>();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->shownSupportId(), kPump);
    EXPECT_TRUE(QTest::qWaitFor([&] { return strip->model()->rowCount() == 3; }, 5000));
}
