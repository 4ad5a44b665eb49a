// Feeds arbitrary bytes to the project file reader. A refusal must be one of the reader's two
// errors; an accepted file must survive a write and a second read unchanged.

#include "core/errors.h"
#include "services/project_file/project_file_io.h"
#include "services/project_file/project_file_service.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using namespace tavolune;

bool sameValues(const ImportedProject &a, const ImportedProject &b)
{
    const auto sameDouble = [](double x, double y) {
        return std::memcmp(&x, &y, sizeof x) == 0;
    };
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    ImportedProject first;
    try {
        first = ProjectFileService::decode(text);
    } catch (const FormatError &) {
        return 0;
    } catch (const ProjectFileReadError &) {
        return 0;
    }
    if (first.rooms.isEmpty())
        std::abort();
    const QByteArray written
        = ProjectFileService::encode(first.project, first.rooms, first.supports);
    const ImportedProject second = ProjectFileService::decode(written);
    if (!sameValues(first, second))
        std::abort();
    return 0;
}
