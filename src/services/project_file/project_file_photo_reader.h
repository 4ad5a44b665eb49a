#pragma once

// The reader's side of photos in project files: the "photos" key of one support. Private to the
// project-file library (it speaks simdjson).

#include "services/project_file/project_file_photos.h"

#include <simdjson.h>

namespace tavolune::projectFilePhotos {

class PhotoReader
{
public:
    PhotoReader(const SetAside &aside, QList<ImportedPhoto> &photos);

    // Reads the support's "photos", when present: an array of objects, each with a "caption"
    // (text, default ""), a "takenAt" (ISO 8601 text or null) and a "jpeg" (base64 text).
    // Failures are FormatError("Invalid photos"), ("Invalid caption"), ("Invalid takenAt") and
    // ("Invalid jpeg").
    void readSupport(simdjson::dom::object support, const QString &supportId);

private:
    const SetAside &m_aside;
    QList<ImportedPhoto> &m_photos;
};

} // namespace tavolune::projectFilePhotos
