// Feeds arbitrary bytes to the project file reader. A refusal must be one of the reader's two
// errors; an accepted file must survive a write and a second read unchanged, its photos too: each
// photo's data, once decoded, must come back byte for byte.

#include "core/errors.h"
#include "services/project_file/project_file_io.h"
#include "services/project_file/project_file_photos.h"
#include "services/project_file/project_file_service.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

using namespace tavolune;

// Compares field by field, rooms and supports by position, so a reordering counts as a difference.
bool sameValues(const ImportedProject &a, const ImportedProject &b)
{
    // Compares bit patterns rather than using ==, so a NaN matches an identical NaN, while 0.0 and
    // -0.0 differ; a round trip must keep every bit.
    const auto sameDouble = [](double x, double y) {
        return std::memcmp(&x, &y, sizeof x) == 0;
    };
    // Sizes are checked first, so the index loops below stay within `b`'s lists.
    if (a.project.name != b.project.name || a.project.reference != b.project.reference
        || a.project.site != b.project.site || a.project.author != b.project.author
        || a.project.revision != b.project.revision || a.project.unit != b.project.unit
        || a.project.status != b.project.status || a.rooms.size() != b.rooms.size()
        || a.supports.size() != b.supports.size())
        return false;
    for (qsizetype i = 0; i < a.rooms.size(); ++i) {
        const Room &r = a.rooms.at(i);
        const Room &s = b.rooms.at(i);
        if (r.name != s.name || !sameDouble(r.lengthMm, s.lengthMm)
            || !sameDouble(r.widthMm, s.widthMm) || !sameDouble(r.heightMm, s.heightMm)
            || r.originCorner != s.originCorner || r.swapXY != s.swapXY)
            return false;
    }
    for (qsizetype i = 0; i < a.supports.size(); ++i) {
        const SupportPlacement &p = a.supports.at(i);
        const SupportPlacement &q = b.supports.at(i);
        // Support ids are left out because they differ between reads; `samePhotos` matches photos
        // by position instead.
        if (p.label != q.label || p.surface != q.surface || !sameDouble(p.xMm, q.xMm)
            || !sameDouble(p.yMm, q.yMm) || !sameDouble(p.zMm, q.zMm)
            || !sameDouble(p.plateLengthMm, q.plateLengthMm)
            || !sameDouble(p.plateWidthMm, q.plateWidthMm)
            || !sameDouble(p.plateThicknessMm, q.plateThicknessMm) || p.holeCount != q.holeCount
            || !sameDouble(p.holeDiameterMm, q.holeDiameterMm)
            || !sameDouble(p.spacingXmm, q.spacingXmm) || !sameDouble(p.spacingYmm, q.spacingYmm)
            || !sameDouble(p.rotationDeg, q.rotationDeg) || p.kind != q.kind
            || !sameDouble(p.supportHeightMm, q.supportHeightMm)
            || !sameDouble(p.pipeDiameterMm, q.pipeDiameterMm) || p.routeOrder != q.routeOrder
            || p.model != q.model || p.notes != q.notes)
            return false;
    }
    return true;
}

// The photos of an imported project as the writer takes them, their data decoded; nothing when
// one photo's data is refused (the import would be refused as a whole).
std::optional<QHash<QString, QList<SupportPhoto>>> decodedPhotos(const ImportedProject &imported)
{
    // Keyed by support id, with each support's photos appended in file order.
    QHash<QString, QList<SupportPhoto>> photos;
    for (const ImportedPhoto &in : imported.photos) {
        // An accepted photo must point inside the file's data; otherwise the reader has broken its
        // own rule.
        if (!imported.photoData || in.dataOffset + in.dataLength > imported.photoData->file.size())
            std::abort(); // a span outside the file
        SupportPhoto photo;
        photo.caption = in.caption;
        photo.takenAt = in.takenAt;
        try {
            // Only `FormatError` counts as a refusal; any other exception escapes and the fuzzer
            // reports it.
            photo.jpeg = projectFilePhotos::decodePhotoData(*imported.photoData, in);
        } catch (const FormatError &) {
            return std::nullopt;
        }
        photos[in.supportId].append(photo);
    }
    return photos;
}

// The same photos, support by support in order (identifiers differ between two reads).
bool samePhotos(const ImportedProject &a, const QHash<QString, QList<SupportPhoto>> &aPhotos,
                const ImportedProject &b, const QHash<QString, QList<SupportPhoto>> &bPhotos)
{
    // Relies on `sameValues` having already matched the support counts, so index i exists in `b`
    // too.
    for (qsizetype i = 0; i < a.supports.size(); ++i) {
        // `value()` yields an empty list for a support without photos, so a support with no photos
        // on both sides matches.
        const QList<SupportPhoto> p = aPhotos.value(a.supports.at(i).id);
        const QList<SupportPhoto> q = bPhotos.value(b.supports.at(i).id);
        if (p.size() != q.size())
            return false;
        for (qsizetype k = 0; k < p.size(); ++k) {
            // Capture times are compared through their text form.
            if (p.at(k).caption != q.at(k).caption || p.at(k).takenAtText() != q.at(k).takenAtText()
                || p.at(k).jpeg != q.at(k).jpeg)
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    ImportedProject first;
    try {
        // A refusal must be one of these two types; any other exception escapes the harness as a
        // crash.
        first = ProjectFileService::decode(text);
    } catch (const FormatError &) {
        return 0;
    } catch (const ProjectFileReadError &) {
        return 0;
    }
    // An accepted project must have at least one room.
    if (first.rooms.isEmpty())
        std::abort();
    const std::optional<QHash<QString, QList<SupportPhoto>>> photos = decodedPhotos(first);
    if (!photos)
        return 0;
    // Without photos the overload that takes none is used; otherwise the decoded photos are passed
    // along with an empty last argument.
    const QByteArray written
        = photos->isEmpty()
              ? ProjectFileService::encode(first.project, first.rooms, first.supports)
              : ProjectFileService::encode(first.project, first.rooms, first.supports, *photos, {});
    // Not wrapped in a try: the reader refusing its own writer's output escapes as a failure.
    const ImportedProject second = ProjectFileService::decode(written);
    if (!sameValues(first, second))
        std::abort();
    const std::optional<QHash<QString, QList<SupportPhoto>>> again = decodedPhotos(second);
    // The second read's photos must decode as well, and match the first read support by support.
    if (!again || !samePhotos(first, *photos, second, *again))
        std::abort();
    return 0;
}
