/*
 * Tests the undo history for a support's photos, driven through a workspace screen fixture.
 * Adding, deleting, captioning and reordering photos are each checked as undo steps. Further tests
 * cover the single notice that reports a batch's refused files, the store calls the history relies
 * on, and the delete question's photo count. Each test opens the screen, then acts through the
 * workspace state or key clicks. Imports end when addingPhotos turns false, but store writes land
 * later, so checks poll the store until the expected photo count appears.
 */
#include "app/workspace/selection_dialogs.h"
#include "app/workspace/workspace_dialogs.h"
#include "services/photos/photo_import.h"
#include "tests/app/workspace/workspace_screen_fixture.h"
#include "tests/photos/photo_samples.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

// Extends the screen fixture with a temporary folder for picture files and with helpers that wait
// for imports and for the store.
class PhotoUndoTest : public WorkspaceScreenTest
{
protected:
    // Id of the first support the state lists; the tests that call it rely on the opened workspace
    // having at least one support.
    QString pump() const { return state()->supports().first().id; }

    // Writes the bytes under the given name in the temporary folder and returns the full path. A
    // failed open is reported as a non-fatal failure, and the path is still returned.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QString picture(const QString &name)
    {
        // A readable 320 × 240 JPEG, for imports that are meant to succeed.
        return writeFile(name, encodedPicture(samplePicture(QSize(320, 240)), "jpeg"));
    }

    void waitForImports()
    {
        // Polls for up to 15 s. A fatal assert inside a void helper only returns from the helper,
        // so the calling test goes on after a timeout.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !state()->addingPhotos(); }, 15000));
        settle();
    }

    // Waits until the store holds count photos for the support (writes of the history run on
    // the store's thread after the call returns).
    QList<SupportPhoto> storedPhotosOnceThere(const QString &supportId, qsizetype count)
    {
        QList<SupportPhoto> photos;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // Every poll reads the store afresh and keeps the last result, so on a timeout
                // both the message and the returned list show the count actually found.
                photos = await(store->supportPhotosWithImages(supportId));
                return photos.size() == count;
            },
            5000))
            << photos.size() << " photos, not " << count;
        settle();
        return photos;
    }

    QTemporaryDir files;
};

// Captions in list order, so that one comparison checks both the content and the order of a
// support's photos.
QStringList captions(const QList<SupportPhoto> &photos)
{
    QStringList list;
    for (const SupportPhoto &photo : photos)
        list.append(photo.caption);
    return list;
}

} // namespace

// Whatever the mix, one notice after the batch: the count added, then each refusal with its
// reason; a long list names the first five and counts the rest. It stays longer than a plain one.
TEST_F(PhotoUndoTest, TheRefusalsOfABatchAreAllToldInOneNotice)
{
    open();
    auto *notices = new NoticeBar(window.get());
    const QString broken = QStringLiteral("« %1 » n’est pas une image lisible (JPEG, PNG, WebP).");
    const QString empty = QStringLiteral("« %1 » est vide : aucune photo ajoutée.");
    struct Case
    {
        const char *what;
        int good;
        int bad;
        QString expected;
    };
    // Refusal lines for bad<from>.jpg through bad<to>.jpg, one per file; lines(1, 2) gives the
    // lines for bad1.jpg and bad2.jpg.
    const auto lines = [&](int from, int to) {
        QStringList list;
        for (int i = from; i <= to; ++i)
            list.append(broken.arg(QStringLiteral("bad%1.jpg").arg(i)));
        return list;
    };
    // Six refusals are all listed, while eight give five lines and then "3 autres" (8 − 5). The
    // added-count line heads the notice only in cases where something was added.
    const std::vector<Case> cases = {
        {"two added, two refused", 2, 2,
         (QStringList{QStringLiteral("2 photos ajoutées.")} + lines(1, 2)).join('\n')},
        {"all refused", 0, 3, lines(1, 3).join('\n')},
        {"six refused: all listed", 0, 6, lines(1, 6).join('\n')},
        {"eight refused: five and the rest counted", 1, 8,
         (QStringList{QStringLiteral("1 photo ajoutée.")} + lines(1, 5)
          + QStringList{QStringLiteral("… et 3 autres non ajoutées.")})
             .join('\n')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList paths;
        // The refused files come first: the slower good ones must not push them out.
        for (int i = 1; i <= c.bad; ++i)
            paths.append(writeFile(QStringLiteral("bad%1.jpg").arg(i), "not a picture"));
        for (int i = 1; i <= c.good; ++i)
            paths.append(picture(QStringLiteral("good%1.jpg").arg(i)));
        // The spy is created anew for each case, so it counts only the notices of this batch.
        QSignalSpy sent(state(), &WorkspaceState::notice);
        state()->addPhotoFiles(pump(), paths);
        waitForImports();
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent.first().first().toString(), c.expected);
        EXPECT_EQ(notices->text(), c.expected);
        // A notice with refusals stays at least the base duration times the stay factor.
        EXPECT_GE(notices->duration(), NoticeBar::kDuration * NoticeBar::kActionStayFactor);
    }
    // A single refusal reads as before.
    QSignalSpy sent(state(), &WorkspaceState::notice);
    // An empty file gets its own message naming the file, not the unreadable-image line.
    state()->addPhotoFiles(pump(), {writeFile(QStringLiteral("e.png"), QByteArray())});
    waitForImports();
    EXPECT_EQ(notices->text(), empty.arg(QStringLiteral("e.png")));
}

// Ctrl+Z after adding takes the whole batch away, not the step before it; Ctrl+Shift+Z puts the
// same photos back.
TEST_F(PhotoUndoTest, AddingABatchIsOneStepUndoneBeforeTheMoveBeforeIt)
{
    open();
    const SupportPlacement support = state()->supports().first();
    // The move comes first, so an undo that reached past the batch would also revert it; the xMm
    // check after Ctrl+Z catches that.
    state()->moveSupportCoordinate(support, WorkspaceState::CoordinateAxis::x,
                                   QStringLiteral("2600"));
    settle();
    state()->addPhotoFiles(support.id,
                           {picture(QStringLiteral("a.jpg")), picture(QStringLiteral("b.jpg"))});
    waitForImports();
    // Kept to compare the ids and bytes of the photos that redo brings back.
    const QList<SupportPhoto> added = storedPhotosOnceThere(support.id, 2);
    EXPECT_EQ(screen->undoAction()->text(),
              QStringLiteral("Annuler l’ajout de 2 photos à ") + support.label);

    // The key clicks are sent to the screen widget, so it takes focus first.
    screen->setFocus();
    QTest::keyClick(screen, Qt::Key_Z, Qt::ControlModifier);
    storedPhotosOnceThere(support.id, 0);
    EXPECT_EQ(storedSupport(support.id)->xMm, 2600) << "the move stays";
    EXPECT_EQ(state()->photoCount(support.id), 0);

    QTest::keyClick(screen, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    const QList<SupportPhoto> back = storedPhotosOnceThere(support.id, 2);
    // Redo must restore the same photos, element by element and in the same order, not new imports
    // of the files.
    for (qsizetype i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].id, added[i].id);
        EXPECT_EQ(back[i].jpeg, added[i].jpeg);
    }
    EXPECT_EQ(state()->photoCount(support.id), 2);
}

// A deleted photo comes back where it was, with its caption, time and the very same bytes; the
// caption and the order are steps too, each undone and redone.
TEST_F(PhotoUndoTest, DeletingCaptioningAndReorderingAreUndoneAndRedone)
{
    open();
    const SupportPlacement support = state()->supports().first();
    QList<SupportPhoto> photos;
    // Three photos sharing one EXIF time, captioned a, b and c, written straight to the store
    // rather than through the state.
    for (const char *caption : {"a", "b", "c"}) {
        SupportPhoto photo = PhotoImport::fromBytes(
            jpegWithExifTime(samplePicture(QSize(200, 150)), "2024:05:03 14:07:21"), "x.jpg");
        photo.caption = QString::fromLatin1(caption);
        photos.append(photo);
    }
    await(store->addSupportPhotos(support.id, photos));
    // The photos bypassed the state, so its per-support counts are refreshed before photoCount is
    // checked.
    state()->refreshPhotoCounts();
    settle();
    const QList<SupportPhoto> before = storedPhotosOnceThere(support.id, 3);

    // The middle photo is deleted, so undo must put it back between a and c, not at the end.
    state()->deletePhoto(support.id, before[1].id);
    storedPhotosOnceThere(support.id, 2);
    EXPECT_EQ(screen->undoAction()->text(),
              QStringLiteral("Annuler la suppression d’une photo de ") + support.label);
    state()->undo();
    QList<SupportPhoto> back = storedPhotosOnceThere(support.id, 3);
    EXPECT_EQ(captions(back), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(back[1].id, before[1].id);
    EXPECT_EQ(back[1].jpeg, before[1].jpeg);
    EXPECT_EQ(back[1].thumbnail, before[1].thumbnail);
    EXPECT_EQ(back[1].takenAtText(), QStringLiteral("2024-05-03T14:07:21"));
    EXPECT_EQ(state()->photoCount(support.id), 3);
    state()->redo();
    EXPECT_EQ(captions(storedPhotosOnceThere(support.id, 2)), (QStringList{"a", "c"}));
    // Undoes the redone delete, so the caption steps start from all three photos again.
    state()->undo();
    storedPhotosOnceThere(support.id, 3);

    state()->setPhotoCaption(support.id, before[0].id, QStringLiteral("cheville M10"));
    settle();
    EXPECT_EQ(captions(storedPhotosOnceThere(support.id, 3)).first(), "cheville M10");
    state()->undo();
    // The count stays at 3 across caption steps, so storedPhotosOnceThere cannot see the change;
    // the test polls on the first caption instead.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return captions(await(store->supportPhotos(support.id))).first() == "a"; }, 5000));
    state()->redo();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return captions(await(store->supportPhotos(support.id))).first() == "cheville M10"; },
        5000));
    // The same caption again changes nothing, and is no step.
    const int steps = state()->undoSteps();
    // The caption differs only by a trailing space; the unchanged step count shows it is taken as
    // the same caption.
    state()->setPhotoCaption(support.id, before[0].id, QStringLiteral("cheville M10 "));
    settle();
    EXPECT_EQ(state()->undoSteps(), steps);

    // New order: c, then the captioned a, then b. Undo must return to the order before it, not to
    // a, b, c.
    state()->reorderPhotos(support.id, {before[2].id, before[0].id, before[1].id});
    settle();
    EXPECT_EQ(captions(storedPhotosOnceThere(support.id, 3)),
              (QStringList{"c", "cheville M10", "b"}));
    EXPECT_EQ(screen->undoAction()->text(),
              QStringLiteral("Annuler l’ordre des photos de ") + support.label);
    state()->undo();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return captions(await(store->supportPhotos(support.id)))
                   == QStringList{"cheville M10", "b", "c"};
        },
        5000));
    state()->redo();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return captions(await(store->supportPhotos(support.id)))
                   == QStringList{"c", "cheville M10", "b"};
        },
        5000));
}

// The store's own steps for the history: a photo put back at its place, several removed at once.
TEST_F(PhotoUndoTest, TheStorePutsAPhotoBackAtItsPlace)
{
    open();
    const QString id = pump();
    QList<SupportPhoto> photos;
    for (const char *caption : {"a", "b", "c"}) {
        SupportPhoto photo = PhotoImport::fromBytes(
            encodedPicture(samplePicture(QSize(64, 48)), "jpeg"), QStringLiteral("x.jpg"));
        photo.caption = QString::fromLatin1(caption);
        photos.append(photo);
    }
    const QList<SupportPhoto> stored = await(store->addSupportPhotos(id, photos));
    // Taking a photo removes it and returns it with its position and bytes; taking the same id
    // again throws StateError.
    const SupportPhoto first = await(store->takeSupportPhoto(stored[0].id));
    EXPECT_EQ(first.position, 0);
    EXPECT_EQ(first.jpeg, photos[0].jpeg);
    EXPECT_THROW(await(store->takeSupportPhoto(stored[0].id)), StateError);
    await(store->putBackSupportPhotos({first}));
    // The second put-back finds the photo already present, so it stays once.
    await(store->putBackSupportPhotos({first})); // already there: stays once
    QList<SupportPhoto> now = await(store->supportPhotos(id));
    EXPECT_EQ(captions(now), (QStringList{"a", "b", "c"}));
    // Positions run 0 to n − 1 after the put-back.
    for (qsizetype i = 0; i < now.size(); ++i)
        EXPECT_EQ(now[i].position, i);

    // The unknown id is passed over without an error. Only b remains, and it moves to position 0.
    await(store->removeSupportPhotos({stored[0].id, stored[2].id, QStringLiteral("unknown")}));
    now = await(store->supportPhotos(id));
    ASSERT_EQ(captions(now), QStringList{"b"});
    EXPECT_EQ(now[0].position, 0);
    // Replacing a caption returns the one it replaced.
    EXPECT_EQ(await(store->replaceSupportPhotoCaption(stored[1].id, "x")), "b");
    // An order naming a removed photo and leaving out b is refused with InvalidArgumentError.
    EXPECT_THROW(await(store->replaceSupportPhotoOrder(id, {stored[0].id})), InvalidArgumentError);
}

// The question before deleting supports says how many photos go with them.
TEST_F(PhotoUndoTest, TheDeleteQuestionCountsThePhotosThatGoToo)
{
    open();
    const Strings fr = Strings::load(QStringLiteral("fr"));
    const Strings en = Strings::load(QStringLiteral("en"));
    struct Case
    {
        const Strings *strings;
        int photos;
        bool several;
        QString expected;
    };
    // Zero photos leaves the label alone, and a single photo drops the number. "several" switches
    // the possessive from ses/its to leurs/their.
    const std::vector<Case> cases = {
        {&fr, 0, false, "Console"},
        {&fr, 1, false, "Console et sa photo"},
        {&fr, 5, false, "Console et ses 5 photos"},
        {&en, 5, false, "Console and its 5 photos"},
        {&fr, 7, true, "Console et leurs 7 photos"},
        {&en, 1, true, "Console and their photo"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(withPhotos(*c.strings, QStringLiteral("Console"), c.photos, c.several),
                  c.expected);

    // Through the screen: the real counts of the room.
    const QList<SupportPlacement> supports = state()->supports();
    // Two photos on the first support and one on the second, so the question for both sums 2 + 1 =
    // 3.
    state()->addPhotoFiles(supports[0].id,
                           {picture(QStringLiteral("a.jpg")), picture(QStringLiteral("b.jpg"))});
    waitForImports();
    state()->addPhotoFiles(supports[1].id, {picture(QStringLiteral("c.jpg"))});
    waitForImports();
    confirmDelete(screen, state(), supports[0]);
    auto *label = waitForChild<QLabel>(QStringLiteral("deleteSupportLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), supports[0].label + QStringLiteral(" et ses 2 photos"));
    // The first dialog is closed before the second opens, so waitForChild finds the new label, not
    // the old one.
    label->window()->close();
    settle();
    confirmDeleteSeveral(screen, state(), {supports[0], supports[1]});
    label = waitForChild<QLabel>(QStringLiteral("deleteSupportsLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), supports[0].label + QStringLiteral(", ") + supports[1].label
                                 + QStringLiteral(" et leurs 3 photos"));
    label->window()->close();
    settle();
}
