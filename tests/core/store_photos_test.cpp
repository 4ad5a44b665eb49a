/*
 * Tests LocalStore's support photos. Each test seeds project p1, room r1 and supports s1 and s2,
 * then adds photos whose jpeg and thumbnail bytes are made from their ids. The tests check that
 * positions start at 0 with no gaps, that list reads leave out the full image and that a reorder
 * must name exactly the support's photos. Photos removed with their support are kept in
 * support_photos_undo until a restore or a replaceSupports brings them back or forgetDeletedPhotos
 * discards them.
 */
#include "tests/support/test_support.h"

#include "platform/sql_database.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

class StorePhotos : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store = dbs.openStore();
        seedRecords(*store);
    }

    // One project, one room, two supports s1 and s2.
    static void seedRecords(LocalStore &store)
    {
        Project project;
        project.id = "p1";
        project.name = "Projet";
        project.status = "in_progress";
        await(store.createProjectWithRoom(project, Room("r1", "p1", "Salle", 5000, 4000, 3000)));
        await(store.saveSupport(support("s1", "S-1")));
        await(store.saveSupport(support("s2", "S-2")));
    }

    static SupportPlacement support(const QString &id, const QString &label)
    {
        SupportPlacement s;
        s.id = id;
        s.roomId = "r1";
        s.label = label;
        s.plateLengthMm = 200;
        s.plateWidthMm = 120;
        return s;
    }

    // The bytes depend on the id ("jpeg of a"), so a photo that comes back under the wrong row is
    // caught by the comparison.
    static SupportPhoto photo(const QString &id, const QString &caption = QString())
    {
        SupportPhoto p;
        p.id = id;
        p.caption = caption;
        p.jpeg = "jpeg of " + id.toUtf8();
        p.thumbnail = "thumb of " + id.toUtf8();
        return p;
    }

    // Formats each photo as id@position, so one comparison checks both order and positions.
    QStringList order(const QString &supportId = "s1") const
    {
        QStringList ids;
        for (const SupportPhoto &p : await(store->supportPhotos(supportId)))
            ids.append(QStringLiteral("%1@%2").arg(p.id).arg(p.position));
        return ids;
    }

    // Counts the photos of every support, not of one.
    static qint64 photoRows(const LocalStore &store)
    {
        return await(databaseOf(store).query("SELECT COUNT(*) FROM support_photos"))
            .first()
            .values()
            .value(0)
            .toLongLong();
    }

    TempDatabases dbs;
    std::shared_ptr<LocalStore> store;
};

} // namespace

TEST_F(StorePhotos, ThePhotosComeBackInOrderListsWithoutTheImageAndOneImageOnItsOwn)
{
    SupportPhoto first = photo("a", "Mur");
    // The offset of 7200 seconds is +02:00. takenAtText must keep that offset, not convert to UTC,
    // as the check on "+02:00" below shows.
    first.takenAt = QDateTime(QDate(2024, 5, 3), QTime(14, 7, 21), Qt::OffsetFromUTC, 7200);
    const QList<SupportPhoto> stored
        = await(store->addSupportPhotos("s1", {first, photo("b"), photo("c")}));
    ASSERT_EQ(stored.size(), 3);
    // Positions in a batch start at 0, so the third photo is at 2 and the next batch continues at
    // 3.
    EXPECT_EQ(stored.at(2).position, 2);
    EXPECT_EQ(stored.at(0).supportId, "s1");
    // A second batch goes after the first.
    await(store->addSupportPhotos("s1", {photo("d")}));
    EXPECT_EQ(order(), (QStringList{"a@0", "b@1", "c@2", "d@3"}));

    const QList<SupportPhoto> listed = await(store->supportPhotos("s1"));
    // The list read fills the thumbnail but leaves jpeg empty; the full image comes from
    // supportPhotoImage or supportPhotosWithImages.
    EXPECT_TRUE(listed.first().jpeg.isEmpty());
    EXPECT_EQ(listed.first().thumbnail, "thumb of a");
    EXPECT_EQ(listed.first().caption, "Mur");
    EXPECT_EQ(listed.first().takenAtText(), "2024-05-03T14:07:21+02:00");
    EXPECT_FALSE(listed.at(1).takenAt.has_value());
    EXPECT_EQ(await(store->supportPhotoImage("c")), "jpeg of c");
    EXPECT_EQ(await(store->supportPhotosWithImages("s1")).at(3).jpeg, "jpeg of d");
    // Counts are per support in the room. s2 has no photos and does not appear in the hash.
    EXPECT_EQ(await(store->supportPhotoCounts("r1")), (QHash<QString, int>{{"s1", 4}}));
    EXPECT_EQ(failureOf(store->supportPhotoImage("nope")), "Unknown photo");
}

TEST_F(StorePhotos, CaptionReorderAndDeleteKeepPositionsWithoutGaps)
{
    await(store->addSupportPhotos("s1", {photo("a"), photo("b"), photo("c")}));
    await(store->setSupportPhotoCaption("b", "Ancrage"));
    EXPECT_EQ(await(store->supportPhotos("s1")).at(1).caption, "Ancrage");
    EXPECT_EQ(failureOf(store->setSupportPhotoCaption("nope", "x")), "Unknown photo");

    // Each photo's position becomes its index in the given list.
    await(store->reorderSupportPhotos("s1", {"c", "a", "b"}));
    EXPECT_EQ(order(), (QStringList{"c@0", "a@1", "b@2"}));

    // Deleting a closes the gap: b moves from position 2 to 1.
    await(store->deleteSupportPhoto("a"));
    EXPECT_EQ(order(), (QStringList{"c@0", "b@1"}));
    await(store->deleteSupportPhoto("a")); // already gone: nothing happens
    EXPECT_EQ(order(), (QStringList{"c@0", "b@1"}));
}

TEST_F(StorePhotos, AnOrderThatIsNotExactlyTheSupportsPhotosIsRefusedAndChangesNothing)
{
    await(store->addSupportPhotos("s1", {photo("a"), photo("b")}));
    await(store->addSupportPhotos("s2", {photo("x")}));
    const QList<QStringList> refused = {
        {"b"},           // one missing
        {"b", "a", "a"}, // one twice
        {"b", "x"},      // another support's photo
        {"b", "a", "z"}, // an unknown one
    };
    // After every refused order the positions must still be a@0, b@1.
    for (const QStringList &ids : refused) {
        EXPECT_FALSE(failureOf(store->reorderSupportPhotos("s1", ids)).isEmpty())
            << ids.join(',').toStdString();
        EXPECT_EQ(order(), (QStringList{"a@0", "b@1"}));
    }
}

TEST_F(StorePhotos, PhotosForAnUnknownSupportAreRefusedAsAWhole)
{
    // The whole batch is refused, so not even the first photo is stored.
    EXPECT_FALSE(failureOf(store->addSupportPhotos("ghost", {photo("a"), photo("b")})).isEmpty());
    EXPECT_EQ(photoRows(*store), 0);
}

// The link is SQLite's own: whichever way the support goes, its photos go with it.
TEST_F(StorePhotos, PhotosGoWithTheirSupportRoomOrProject)
{
    struct Case
    {
        const char *name;
        std::function<void(LocalStore &)> remove;
        qint64 photosLeft;
        // photosLeft counts all photos; keptForUndo counts the rows in support_photos_undo.
        qint64 keptForUndo; // a project deleted for good keeps none
    };
    // s1 holds a and b, and s2 holds c. Removing s1 leaves 1 photo and keeps 2. Deleting the room
    // with raw SQL keeps all 3, so the keeping happens in the database and not in a store method.
    const std::vector<Case> cases = {
        {"support", [](LocalStore &s) { await(s.deleteSupport("s1")); }, 1, 2},
        {"support by replacement",
         [](LocalStore &s) { await(s.replaceSupports("r1", {support("s2", "S-2")})); }, 1, 2},
        {"room",
         [](LocalStore &s) { await(databaseOf(s).execute("DELETE FROM rooms WHERE id = 'r1'")); },
         0, 3},
        {"project", [](LocalStore &s) { await(s.deleteProject("p1")); }, 0, 0},
    };
    const auto keptRows = [](const LocalStore &s) {
        return await(databaseOf(s).query("SELECT COUNT(*) FROM support_photos_undo"))
            .first()
            .values()
            .value(0)
            .toLongLong();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own databases so that no case sees another's rows.
        TempDatabases fresh;
        const std::shared_ptr<LocalStore> own = fresh.openStore();
        seedRecords(*own);
        await(own->addSupportPhotos("s1", {photo("a"), photo("b")}));
        await(own->addSupportPhotos("s2", {photo("c")}));
        c.remove(*own);
        EXPECT_EQ(photoRows(*own), c.photosLeft);
        EXPECT_EQ(keptRows(*own), c.keptForUndo);
        // The workspace's close ends every undo: nothing stays aside.
        await(own->forgetDeletedPhotos());
        // Discarding the kept rows must not touch the live photos.
        EXPECT_EQ(keptRows(*own), 0);
        EXPECT_EQ(photoRows(*own), c.photosLeft);
        await(own->close());
    }
}

TEST_F(StorePhotos, UndoingADeletedSupportBringsItsPhotosBackAsTheyWere)
{
    SupportPhoto first = photo("a", "Mur");
    first.takenAt = QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5));
    await(store->addSupportPhotos("s1", {first, photo("b", "Ancrage")}));
    const QList<SupportPhoto> before = await(store->supportPhotosWithImages("s1"));

    // The call returns the removed photos with their images so that restoreSupportWithPhotos can
    // put them back.
    const QList<SupportPhoto> kept = await(store->deleteSupportKeepingPhotos("s1"));
    EXPECT_EQ(photoRows(*store), 0);
    ASSERT_EQ(kept.size(), 2);

    await(store->restoreSupportWithPhotos(support("s1", "S-1"), kept));
    const QList<SupportPhoto> after = await(store->supportPhotosWithImages("s1"));
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < after.size(); ++i) {
        // toMap compares every field, including position, caption, taken time and image bytes.
        EXPECT_EQ(after.at(i).toMap(), before.at(i).toMap());
    }
    // Restoring twice (a redo racing an undo) adds nothing.
    await(store->restoreSupportWithPhotos(support("s1", "S-1"), kept));
    // Still the two restored photos, not four.
    EXPECT_EQ(photoRows(*store), 2);
}

// The workspace's history puts a room back by replacing its supports: a deleted support comes
// back as a new row, and its photos with it. A photo deleted on its own stays deleted.
TEST_F(StorePhotos, ARoomPutBackByItsHistoryGetsTheDeletedSupportsPhotosBack)
{
    await(store->addSupportPhotos("s1", {photo("a", "Mur"), photo("b")}));
    await(store->addSupportPhotos("s2", {photo("c")}));
    const QList<SupportPhoto> before = await(store->supportPhotosWithImages("s1"));
    const QList<SupportPlacement> snapshot = await(store->supports("r1"));

    // c is deleted on its own before s1 goes, so the undo below must not bring c back.
    await(store->deleteSupportPhoto("c"));
    await(store->deleteSupport("s1"));
    EXPECT_EQ(photoRows(*store), 0);

    // Reinserting s1 through replaceSupports takes a and b out of the undo table, with their
    // captions and bytes.
    await(store->replaceSupports("r1", snapshot)); // the undo
    const QList<SupportPhoto> after = await(store->supportPhotosWithImages("s1"));
    ASSERT_EQ(after.size(), 2);
    for (qsizetype i = 0; i < after.size(); ++i)
        EXPECT_EQ(after.at(i).toMap(), before.at(i).toMap());
    EXPECT_TRUE(await(store->supportPhotos("s2")).isEmpty());

    // Redo and undo again: the same.
    await(store->replaceSupports("r1", {support("s2", "S-2")}));
    await(store->replaceSupports("r1", snapshot));
    EXPECT_EQ(await(store->supportPhotos("s1")).size(), 2);
    EXPECT_EQ(await(databaseOf(*store).query("SELECT COUNT(*) FROM support_photos_undo"))
                  .first()
                  .values()
                  .value(0)
                  .toLongLong(),
              0);
}
