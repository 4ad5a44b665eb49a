// Photos in project files: the round trip through the store, the reading rules of the "photos"
// key, the size rule, and the scan that keeps the photo data out of the parse.

#include "core/database/local_store.h"
#include "core/errors.h"
#include "platform/sql_database.h"
#include "services/photos/photo_import.h"
#include "services/project_file/project_file_io.h"
#include "services/project_file/project_file_photos.h"
#include "services/project_file/project_file_service.h"
#include "tests/photos/photo_samples.h"
#include "tests/support/test_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavolune {
namespace {

using testing::await;
using testing::databaseOf;
using testing::failureOf;
using testing::TempDatabases;

SupportPlacement support(const QString &id, const QString &roomId, const QString &label)
{
    SupportPlacement s;
    s.id = id;
    s.roomId = roomId;
    s.label = label;
    s.plateLengthMm = 200;
    s.plateWidthMm = 120;
    return s;
}

SupportPhoto realPhoto(QSize size, const QString &caption)
{
    SupportPhoto photo = PhotoImport::fromImage(testing::samplePicture(size));
    photo.caption = caption;
    return photo;
}

qint64 photoRows(const LocalStore &store)
{
    return await(databaseOf(store).query(QStringLiteral("SELECT COUNT(*) FROM support_photos")))
        .first()
        .values()
        .value(0)
        .toLongLong();
}

// A minimal current-layout file with one support whose object ends with supportTail.
QByteArray fileWithSupportTail(const QByteArray &supportTail)
{
    return "{\"format\": \"Tavolune+\", \"version\": 2, \"project\": {\"name\": \"P\"}, "
           "\"rooms\": [{\"lengthMm\": 1000, \"widthMm\": 1000, \"heightMm\": 1000, "
           "\"supports\": [{\"label\": \"S-1\", \"surface\": \"floor\", \"xMm\": 1, \"yMm\": 1, "
           "\"zMm\": 0, \"plateLengthMm\": 100, \"plateWidthMm\": 100"
           + supportTail + "}]}]}";
}

class ProjectFilePhotos : public ::testing::Test
{
protected:
    void SetUp() override
    {
        source = sourceDbs.openStore();
        Project project;
        project.id = "p1";
        project.name = "Chaufferie";
        project.status = "in_progress";
        await(source->createProjectWithRoom(project, Room("r1", "p1", "Local", 5000, 4000, 3000)));
        await(source->saveSupport(support("s1", "r1", "S-1")));
        await(source->saveSupport(support("s2", "r1", "S-2")));
        await(source->saveSupport(support("s3", "r1", "S-3")));
    }

    TempDatabases sourceDbs;
    std::shared_ptr<LocalStore> source;
};

} // namespace

TEST_F(ProjectFilePhotos, PhotosComeBackByteIdenticalAfterExportAndImport)
{
    SupportPhoto taken = realPhoto(QSize(900, 600), QStringLiteral("Mur \"nord\" — ancrage"));
    taken.takenAt = QDateTime(QDate(2024, 5, 3), QTime(14, 7, 21), Qt::OffsetFromUTC, 7200);
    await(source->addSupportPhotos("s1", {taken, realPhoto(QSize(300, 500), QString())}));
    await(source->addSupportPhotos("s3", {realPhoto(QSize(2048, 1000), QStringLiteral("Tuyau"))}));

    const QByteArray file = await(ProjectFileService::exportProject(*source, "p1"));
    EXPECT_TRUE(file.contains("\"version\": 2"));
    EXPECT_TRUE(file.contains("\"photos\": ["));

    TempDatabases targetDbs;
    const std::shared_ptr<LocalStore> target = targetDbs.openStore();
    const ImportedProject imported = ProjectFileService::decode(file);
    ASSERT_EQ(imported.photos.size(), 3);
    await(ProjectFileService::persist(*target, imported));

    const QList<SupportPlacement> before = await(source->supports("r1"));
    const QList<SupportPlacement> after = await(target->supports(imported.rooms.first().id));
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before.at(i).label.toStdString());
        const QList<SupportPhoto> a = await(source->supportPhotosWithImages(before.at(i).id));
        const QList<SupportPhoto> b = await(target->supportPhotosWithImages(after.at(i).id));
        ASSERT_EQ(b.size(), a.size());
        for (qsizetype k = 0; k < a.size(); ++k) {
            EXPECT_EQ(b.at(k).jpeg, a.at(k).jpeg);
            EXPECT_EQ(b.at(k).caption, a.at(k).caption);
            EXPECT_EQ(b.at(k).takenAtText(), a.at(k).takenAtText());
            EXPECT_EQ(b.at(k).position, k);
            EXPECT_FALSE(b.at(k).thumbnail.isEmpty());
        }
    }
    // The file written again from the imported project is the same file.
    const QByteArray again = await(ProjectFileService::exportProject(*target, imported.project.id));
    EXPECT_EQ(again, file);
}

TEST_F(ProjectFilePhotos, AProjectWithoutPhotosIsWrittenAsBefore)
{
    const QByteArray file = await(ProjectFileService::exportProject(*source, "p1"));
    EXPECT_FALSE(file.contains("photos"));
    EXPECT_EQ(file,
              ProjectFileService::encode(*await(source->project("p1")), await(source->rooms("p1")),
                                         await(source->supports("r1"))));
}

// What a reader that knows nothing of photos meets: two keys it does not know, one of them
// holding long texts. Renamed here so that this reader knows them no more than that one did.
TEST_F(ProjectFilePhotos, AFileWithPhotosStaysReadableByAReaderThatIgnoresThem)
{
    await(source->addSupportPhotos("s2", {realPhoto(QSize(1600, 1200), QStringLiteral("a"))}));
    QByteArray file = await(ProjectFileService::exportProject(*source, "p1"));
    file.replace("\"photos\":", "\"photographies\":").replace("\"jpeg\":", "\"image\":");
    const ImportedProject imported = ProjectFileService::decode(file);
    EXPECT_EQ(imported.supports.size(), 3);
    EXPECT_TRUE(imported.photos.isEmpty());
    EXPECT_EQ(imported.supports.at(1).label, "S-2");
}

TEST(ProjectFilePhotoRules, ThePhotosKeyIsCheckedLikeEveryOtherKey)
{
    const QByteArray jpeg = PhotoImport::fromImage(testing::samplePicture(QSize(64, 48))).jpeg;
    const QByteArray data = jpeg.toBase64();
    struct Case
    {
        QByteArray tail;
        const char *error; // empty: read
        int photos;
    };
    const std::vector<Case> cases = {
        {", \"photos\": null", "", 0},
        {", \"photos\": []", "", 0},
        {", \"photos\": [{\"jpeg\": \"" + data + "\"}]", "", 1},
        {", \"photos\": [{\"caption\": null, \"takenAt\": null, \"jpeg\": \"" + data + "\"}]", "",
         1},
        {", \"photos\": {}", "Invalid photos", 0},
        {", \"photos\": [3]", "Invalid photos", 0},
        {", \"photos\": [{}]", "Invalid jpeg", 0},
        {", \"photos\": [{\"jpeg\": 12}]", "Invalid jpeg", 0},
        {", \"photos\": [{\"caption\": 1, \"jpeg\": \"" + data + "\"}]", "Invalid caption", 0},
        {", \"photos\": [{\"takenAt\": \"hier\", \"jpeg\": \"" + data + "\"}]", "Invalid takenAt",
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tail.left(60).toStdString());
        try {
            const ImportedProject imported
                = ProjectFileService::decode(fileWithSupportTail(c.tail));
            EXPECT_STREQ("", c.error);
            EXPECT_EQ(imported.photos.size(), c.photos);
        } catch (const FormatError &error) {
            EXPECT_STREQ(error.what(), c.error);
        }
    }
}

TEST(ProjectFilePhotoRules, AnImportWhosePhotoIsNoJpegStoresNothing)
{
    const QByteArray good = PhotoImport::fromImage(testing::samplePicture(QSize(64, 48))).jpeg;
    const QList<QByteArray> refused = {
        "\"" + QByteArray("not a picture").toBase64() + "\"",
        "\"" + good.left(good.size() / 2).toBase64() + "\"", // cut short
        "\"@@@@\"",                                          // not base64
        "\"\"",
    };
    for (const QByteArray &value : refused) {
        SCOPED_TRACE(value.left(40).toStdString());
        TempDatabases dbs;
        const std::shared_ptr<LocalStore> store = dbs.openStore();
        const qint64 projectsBefore = await(store->projects()).size();
        const QByteArray file = fileWithSupportTail(", \"photos\": [{\"jpeg\": \"" + good.toBase64()
                                                    + "\"}, {\"jpeg\": " + value + "}]");
        QString failure;
        try {
            failure
                = failureOf(ProjectFileService::persist(*store, ProjectFileService::decode(file)));
        } catch (const FormatError &error) {
            failure = QString::fromUtf8(error.what());
        }
        EXPECT_EQ(failure, "Invalid jpeg");
        EXPECT_EQ(await(store->projects()).size(), projectsBefore);
        EXPECT_EQ(photoRows(*store), 0);
    }
}

TEST(ProjectFilePhotoRules, DataWrittenWithEscapedSlashesIsReadToo)
{
    const QByteArray jpeg = PhotoImport::fromImage(testing::samplePicture(QSize(640, 480))).jpeg;
    QByteArray data = jpeg.toBase64();
    ASSERT_TRUE(data.contains('/'));
    data.replace("/", "\\/");
    TempDatabases dbs;
    const std::shared_ptr<LocalStore> store = dbs.openStore();
    const ImportedProject imported = ProjectFileService::decode(
        fileWithSupportTail(", \"photos\": [{\"jpeg\": \"" + data + "\"}]"));
    await(ProjectFileService::persist(*store, imported));
    EXPECT_EQ(await(store->supportPhotosWithImages(imported.supports.first().id)).first().jpeg,
              jpeg);
}

TEST(ProjectFilePhotoScan, OnlyTheValuesOfJpegKeysAreSetAside)
{
    using projectFilePhotos::setPhotoDataAside;
    struct Case
    {
        QByteArray text;
        QByteArray parsed;
        int spans;
        bool mentionsPhotos;
    };
    const std::vector<Case> cases = {
        {"{\"a\": 1}", "{\"a\": 1}", 0, false},
        {"{\"photos\": [{\"jpeg\" : \"QUJD\"}]}", "{\"photos\": [{\"jpeg\" : \"0\"}]}", 1, true},
        // Inside a caption, escaped quotes are text, not keys.
        {"{\"notes\": \"\\\"jpeg\\\": \\\"QUJD\\\"\"}",
         "{\"notes\": \"\\\"jpeg\\\": \\\"QUJD\\\"\"}", 0, false},
        // "jpeg" as a value, and a value that is not base64 alone, stay as written.
        {"{\"kind\": \"jpeg\", \"jpeg\": \"a\\/b\"}", "{\"kind\": \"jpeg\", \"jpeg\": \"a\\/b\"}",
         0, false},
        // A value that already looks like a reference is replaced like any other.
        {"{\"photos\": [{\"jpeg\": \"7\", \"jpeg\": \"QQ==\"}]}",
         "{\"photos\": [{\"jpeg\": \"0\", \"jpeg\": \"1\"}]}", 2, true},
        // A text cut short inside a value is left to the parser to refuse.
        {"{\"photos\": [{\"jpeg\": \"QUJD", "{\"photos\": [{\"jpeg\": \"QUJD", 0, true},
        // A file that never names "photos" is left whole: no photo of it is read.
        {"{\"jpeg\": \"QUJD\"}", "{\"jpeg\": \"QUJD\"}", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto aside = setPhotoDataAside(c.text);
        EXPECT_EQ(aside.text, c.parsed);
        EXPECT_EQ(aside.spans.size(), c.spans);
        EXPECT_EQ(aside.mentionsPhotos, c.mentionsPhotos);
        // Read from a device in pieces, a piece ending anywhere (inside a key, an escape, the
        // data, the spaces before a colon), the scan finds the same.
        for (const qsizetype piece : {1, 2, 3, 5, 4096}) {
            SCOPED_TRACE(piece);
            QBuffer device;
            device.setData(c.text);
            ASSERT_TRUE(device.open(QIODevice::ReadOnly));
            const auto streamed = setPhotoDataAside(device, piece);
            EXPECT_EQ(streamed.text, aside.text);
            EXPECT_EQ(streamed.mentionsPhotos, aside.mentionsPhotos);
            EXPECT_EQ(streamed.photoDataBytes, aside.photoDataBytes);
            ASSERT_EQ(streamed.spans.size(), aside.spans.size());
            for (qsizetype i = 0; i < aside.spans.size(); ++i) {
                EXPECT_EQ(streamed.spans.at(i).offset, aside.spans.at(i).offset);
                EXPECT_EQ(streamed.spans.at(i).length, aside.spans.at(i).length);
            }
        }
    }
}

// Read from the file, the photos come from the file one at a time when they are stored: the same
// photos as from the whole text, and a file whose photo data is no JPEG stores nothing.
TEST_F(ProjectFilePhotos, AFileReadWithItsPhotosLeftOnDiskImportsTheSamePhotos)
{
    await(source->addSupportPhotos("s1", {realPhoto(QSize(900, 600), QStringLiteral("a")),
                                          realPhoto(QSize(300, 500), QStringLiteral("b"))}));
    await(source->addSupportPhotos("s3", {realPhoto(QSize(1200, 800), QStringLiteral("c"))}));
    const QByteArray file = await(ProjectFileService::exportProject(*source, "p1"));
    QTemporaryDir dir;
    const QString path = dir.filePath("photos.tavolune");
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    ProjectFileText read = readProjectFileText(path);
    EXPECT_LT(read.aside.text.size(), file.size() / 4);
    const ImportedProject imported = ProjectFileService::decode(std::move(read));
    ASSERT_EQ(imported.photos.size(), 3);
    EXPECT_TRUE(imported.photoData->file.isEmpty());
    TempDatabases targetDbs;
    const std::shared_ptr<LocalStore> target = targetDbs.openStore();
    await(ProjectFileService::persist(*target, imported));
    EXPECT_EQ(await(ProjectFileService::exportProject(*target, imported.project.id)), file);

    // The same file with one photo's data turned into base64 that is no JPEG.
    QByteArray broken = file;
    const qsizetype data = broken.indexOf("\"jpeg\": \"") + 9;
    broken.replace(data, 8, "QUJDRA==");
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(broken);
    }
    const ImportedProject refused = ProjectFileService::decode(readProjectFileText(path));
    TempDatabases otherDbs;
    const std::shared_ptr<LocalStore> other = otherDbs.openStore();
    const qint64 projectsBefore = await(other->projects()).size();
    EXPECT_EQ(failureOf(ProjectFileService::persist(*other, refused)), "Invalid jpeg");
    EXPECT_EQ(await(other->projects()).size(), projectsBefore);
    EXPECT_EQ(photoRows(*other), 0);
}

// The 50 MiB limit holds for everything but the photo data, which has limits of its own.
TEST(ProjectFilePhotoScan, TheSizeLimitCountsThePhotoDataApart)
{
    QTemporaryDir dir;
    auto write = [&dir](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QByteArray photo = "{\"jpeg\": \"" + QByteArray(6 * 1024 * 1024, 'A') + "\"}";
    const QByteArray notes(40 * 1024 * 1024, 'n');
    // 40 MiB of notes and 3 × 6 MiB of photo data: above 50 MiB in all, read.
    const QString withPhotos = write(
        "photos.tavolune", fileWithSupportTail(", \"notes\": \"" + notes + "\", \"photos\": ["
                                               + photo + ", " + photo + ", " + photo + "]"));
    const ImportedProject imported = ProjectFileService::decode(readProjectFile(withPhotos));
    EXPECT_EQ(imported.photos.size(), 3);

    // 51 MiB of notes and one small photo: too large.
    const QString tooLarge = write(
        "large.tavolune", fileWithSupportTail(", \"notes\": \"" + QByteArray(51 * 1024 * 1024, 'n')
                                              + "\", \"photos\": [{\"jpeg\": \"QUJD\"}]"));
    try {
        readProjectFile(tooLarge);
        ADD_FAILURE() << "read";
    } catch (const FormatError &error) {
        EXPECT_STREQ(error.what(), "Project file is too large");
    }

    // One photo above its own limit.
    projectFilePhotos::SetAside aside;
    aside.spans.append({0, kMaxPhotoBytes / 3 * 4 + 8});
    EXPECT_THROW(projectFilePhotos::checkSizes(aside), FormatError);
}

// The files that seed the fuzzer's photo runs: each is read with its photos, stored, written and
// read again with the same photo data.
TEST(ProjectFilePhotoCorpus, EachSeedFileMakesTheTripWithItsPhotos)
{
    const QDir folder(testing::fixturePath(QStringLiteral("project_files/photos")));
    const QStringList files = folder.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        TempDatabases dbs;
        const std::shared_ptr<LocalStore> store = dbs.openStore();
        const ImportedProject first
            = ProjectFileService::decode(testing::readFile(folder.filePath(name)));
        ASSERT_FALSE(first.photos.isEmpty());
        await(ProjectFileService::persist(*store, first));
        const ImportedProject second = ProjectFileService::decode(
            await(ProjectFileService::exportProject(*store, first.project.id)));
        ASSERT_EQ(second.photos.size(), first.photos.size());
        for (qsizetype i = 0; i < first.photos.size(); ++i) {
            EXPECT_EQ(projectFilePhotos::decodePhotoData(*second.photoData, second.photos.at(i)),
                      projectFilePhotos::decodePhotoData(*first.photoData, first.photos.at(i)));
            EXPECT_EQ(second.photos.at(i).caption, first.photos.at(i).caption);
        }
    }
}

} // namespace tavolune
