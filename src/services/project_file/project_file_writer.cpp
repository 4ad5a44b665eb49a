// ProjectFileService::encode, exportProject and writeProject: the file as the application writes
// it.

#include "services/project_file/project_file_service.h"

#include "core/atomic_file.h"
#include "core/database/local_store.h"
#include "core/errors.h"
#include "services/project_file/project_file_photos.h"

#include <QHash>
#include <QPromise>
#include <QRandomGenerator>
#include <QThreadPool>

#include <nlohmann/json.hpp>

namespace tavolune {

namespace {

using Json = nlohmann::ordered_json;

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// Lengths stay JSON reals (3000.0) even when whole; counts are JSON integers.
Json supportObject(const SupportPlacement &s)
{
    Json object = Json::object();
    object["label"] = utf8(s.label);
    object["surface"] = utf8(valueName(s.surface));
    object["xMm"] = s.xMm;
    object["yMm"] = s.yMm;
    object["zMm"] = s.zMm;
    object["plateLengthMm"] = s.plateLengthMm;
    object["plateWidthMm"] = s.plateWidthMm;
    object["plateThicknessMm"] = s.plateThicknessMm;
    object["holeCount"] = s.holeCount;
    object["holeDiameterMm"] = s.holeDiameterMm;
    object["spacingXmm"] = s.spacingXmm;
    object["spacingYmm"] = s.spacingYmm;
    object["rotationDeg"] = s.rotationDeg;
    object["kind"] = utf8(valueName(s.kind));
    object["supportHeightMm"] = s.supportHeightMm;
    object["pipeDiameterMm"] = s.pipeDiameterMm;
    object["routeOrder"] = s.routeOrder;
    object["model"] = utf8(s.model);
    object["notes"] = utf8(s.notes);
    return object;
}

// Where each photo's image goes in the text: a value no user text can produce (it is random
// per file) stands in the tree for it, and is replaced once the tree is written out.
struct PhotoSlots
{
    QByteArray nonce = QByteArray::number(QRandomGenerator::system()->generate64(), 36) + '.'
                       + QByteArray::number(QRandomGenerator::system()->generate64(), 36) + '.';
    QList<const SupportPhoto *> photos;

    std::string add(const SupportPhoto &photo)
    {
        photos.append(&photo);
        return QByteArray(nonce + QByteArray::number(photos.size() - 1)).toStdString();
    }
};

Json photoArray(const QList<SupportPhoto> &photos, PhotoSlots &photoSlots)
{
    Json array = Json::array();
    for (const SupportPhoto &photo : photos) {
        Json object = Json::object();
        object["caption"] = utf8(photo.caption);
        const QString taken = photo.takenAtText();
        object["takenAt"] = taken.isEmpty() ? Json(nullptr) : Json(utf8(taken));
        object["jpeg"] = photoSlots.add(photo);
        array.push_back(std::move(object));
    }
    return array;
}

// The file's text with a slot where each photo's image goes.
QByteArray layoutText(const Project &project, const QList<Room> &rooms,
                      const QList<SupportPlacement> &supports,
                      const QHash<QString, QList<SupportPhoto>> &photos, PhotoSlots &photoSlots)
{
    QHash<QString, QList<qsizetype>> supportsByRoom;
    for (qsizetype i = 0; i < supports.size(); ++i)
        supportsByRoom[supports.at(i).roomId].append(i);

    Json file = Json::object();
    file["format"] = "Tavolune+";
    file["version"] = ProjectFileService::kWrittenVersion;
    Json &projectObject = file["project"] = Json::object();
    projectObject["name"] = utf8(project.name);
    projectObject["reference"] = utf8(project.reference);
    projectObject["site"] = utf8(project.site);
    projectObject["author"] = utf8(project.author);
    projectObject["revision"] = utf8(project.revision);
    projectObject["unit"] = utf8(storedName(project.unit));
    projectObject["status"] = utf8(project.status);

    Json &roomArray = file["rooms"] = Json::array();
    for (const Room &room : rooms) {
        Json object = Json::object();
        object["name"] = utf8(room.name);
        object["lengthMm"] = room.lengthMm;
        object["widthMm"] = room.widthMm;
        object["heightMm"] = room.heightMm;
        object["originCorner"] = utf8(storedName(room.originCorner));
        object["swapXY"] = room.swapXY;
        Json supportArray = Json::array();
        for (const qsizetype index : supportsByRoom.value(room.id)) {
            const SupportPlacement &support = supports.at(index);
            Json object = supportObject(support);
            const auto found = photos.constFind(support.id);
            if (found != photos.cend() && !found->isEmpty())
                object["photos"] = photoArray(*found, photoSlots);
            supportArray.push_back(std::move(object));
        }
        object["supports"] = std::move(supportArray);
        roomArray.push_back(std::move(object));
    }

    // Texts from QString are always valid UTF-8; replace keeps a stray byte from aborting a save.
    const std::string text = file.dump(2, ' ', false, Json::error_handler_t::replace);
    QByteArray bytes(text.data(), qsizetype(text.size()));
    // The reader drops the first U+FEFF of a file wherever it stands, to strip a byte-order mark;
    // written as an escape, one inside a name or a note survives the trip. Outside strings the
    // writer puts none, so every raw one is inside a string.
    if (bytes.contains("\xEF\xBB\xBF"))
        bytes.replace("\xEF\xBB\xBF", "\\ufeff");
    return bytes;
}

QByteArray photoData(const SupportPhoto &photo, const ProjectFileService::PhotoImageSource &imageOf)
{
    return projectFilePhotos::encodePhotoData(photo.jpeg.isEmpty() && imageOf ? imageOf(photo)
                                                                              : photo.jpeg);
}

// The whole text in memory: what the file is, piece for piece, when it is written streamed.
QByteArray encodeFile(const Project &project, const QList<Room> &rooms,
                      const QList<SupportPlacement> &supports,
                      const QHash<QString, QList<SupportPhoto>> &photos,
                      const ProjectFileService::PhotoImageSource &imageOf)
{
    PhotoSlots photoSlots;
    const QByteArray bytes = layoutText(project, rooms, supports, photos, photoSlots);
    if (photoSlots.photos.isEmpty())
        return bytes;

    // The images go in one at a time, in the order their photoSlots were written.
    QByteArray out;
    qsizetype copied = 0;
    for (qsizetype i = 0; i < photoSlots.photos.size(); ++i) {
        const QByteArray slot = QByteArray(photoSlots.nonce + QByteArray::number(i));
        const qsizetype at = bytes.indexOf(slot, copied);
        if (at < 0)
            throw StateError(QStringLiteral("Photo slot missing from the written text"));
        const QByteArray data = photoData(*photoSlots.photos.at(i), imageOf);
        if (out.isNull())
            out.reserve(bytes.size() + data.size() * photoSlots.photos.size());
        out.append(bytes.constData() + copied, at - copied);
        out.append(data);
        copied = at + slot.size();
    }
    out.append(bytes.constData() + copied, bytes.size() - copied);
    return out;
}

// The same text given to write in pieces: the layout, then each image fetched and encoded only
// when its turn comes, so no more than one image is held besides the layout.
void writeFile(const Project &project, const QList<Room> &rooms,
               const QList<SupportPlacement> &supports,
               const QHash<QString, QList<SupportPhoto>> &photos,
               const ProjectFileService::PhotoImageSource &imageOf,
               const std::function<void(QByteArrayView)> &write,
               const std::function<void()> &checkStop)
{
    PhotoSlots photoSlots;
    const QByteArray bytes = layoutText(project, rooms, supports, photos, photoSlots);
    qsizetype copied = 0;
    for (qsizetype i = 0; i < photoSlots.photos.size(); ++i) {
        checkStop();
        const QByteArray slot = QByteArray(photoSlots.nonce + QByteArray::number(i));
        const qsizetype at = bytes.indexOf(slot, copied);
        if (at < 0)
            throw StateError(QStringLiteral("Photo slot missing from the written text"));
        write(QByteArrayView(bytes.constData() + copied, at - copied));
        write(photoData(*photoSlots.photos.at(i), imageOf));
        copied = at + slot.size();
    }
    write(QByteArrayView(bytes.constData() + copied, bytes.size() - copied));
    checkStop();
}

struct ProjectRecords
{
    Project project;
    QList<Room> rooms;
    QList<SupportPlacement> supports;
    QHash<QString, QList<SupportPhoto>> photos; // without their images
};

// Waits for the store: never on the database worker.
ProjectRecords readRecords(const LocalStore &store, const QString &projectId)
{
    const std::optional<Project> project = store.project(projectId).result();
    if (!project)
        throw StateError(QStringLiteral("Unknown project"));
    ProjectRecords records{*project, store.rooms(projectId).result(), {}, {}};
    for (const Room &room : records.rooms) {
        records.supports.append(store.supports(room.id).result());
        const QHash<QString, int> counts = store.supportPhotoCounts(room.id).result();
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            QList<SupportPhoto> photos = store.supportPhotos(it.key()).result();
            // The file carries no thumbnail: each photo keeps only what is written.
            for (SupportPhoto &photo : photos)
                photo.thumbnail = QByteArray();
            records.photos.insert(it.key(), std::move(photos));
        }
    }
    return records;
}

// Thrown inside the export when it is to stop: it unwinds to the file, which removes its
// temporary copy.
struct ExportCancelled
{};

} // namespace

bool ProjectFileService::writeProject(const LocalStore &store, const QString &projectId,
                                      const QString &path, const std::function<bool()> &cancelled)
{
    const ProjectRecords records = readRecords(store, projectId);
    AtomicFileWriter file(path);
    try {
        writeFile(
            records.project, records.rooms, records.supports, records.photos,
            [&store](const SupportPhoto &photo) {
                return store.supportPhotoImage(photo.id).result();
            },
            [&file](QByteArrayView bytes) { file.write(bytes); },
            [&cancelled] {
                if (cancelled && cancelled())
                    throw ExportCancelled();
            });
    } catch (const ExportCancelled &) {
        return false;
    }
    file.commit();
    return true;
}

QFuture<void> ProjectFileService::exportProject(const LocalStore &store, const QString &projectId,
                                                const QString &path)
{
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, store, projectId, path] {
        try {
            // A cancelled export leaves the file as it was; the future already tells it.
            writeProject(store, projectId, path, [&promise] { return promise->isCanceled(); });
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

QByteArray ProjectFileService::encode(const Project &project, const QList<Room> &rooms,
                                      const QList<SupportPlacement> &supports)
{
    return encodeFile(project, rooms, supports, {}, {});
}

QByteArray ProjectFileService::encode(const Project &project, const QList<Room> &rooms,
                                      const QList<SupportPlacement> &supports,
                                      const QHash<QString, QList<SupportPhoto>> &photos,
                                      const PhotoImageSource &imageOf)
{
    return encodeFile(project, rooms, supports, photos, imageOf);
}

QFuture<QByteArray> ProjectFileService::exportProject(const LocalStore &store,
                                                      const QString &projectId)
{
    // The reads are chained on a pool thread, never on the database worker, which they wait for.
    return QtFuture::makeReadyFuture().then(QtFuture::Launch::Async, [store, projectId] {
        const ProjectRecords records = readRecords(store, projectId);
        if (records.photos.isEmpty())
            return encode(records.project, records.rooms, records.supports);
        // The images are read one at a time while the text is assembled.
        return encode(records.project, records.rooms, records.supports, records.photos,
                      [&store](const SupportPhoto &photo) {
                          return store.supportPhotoImage(photo.id).result();
                      });
    });
}

} // namespace tavolune
