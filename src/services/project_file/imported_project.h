#pragma once

#include "core/project.h"
#include "core/room.h"
#include "core/support_placement.h"
#include "services/project_file/project_file_photos.h"

#include <QList>

#include <memory>

namespace tavolune {

// A project as read from a project file, with new identifiers throughout: the rooms point to the
// new project, the supports to their new rooms.
struct ImportedProject
{
    Project project;
    QList<Room> rooms; // in file order
    // Every room's supports, room after room, each room's in file order.
    QList<SupportPlacement> supports;
    // The supports' photos, each support's in file order, their data still in the file's text
    // (photoData), decoded one at a time when they are written.
    QList<ImportedPhoto> photos;
    std::shared_ptr<const ImportedPhotoData> photoData;
};

} // namespace tavolune
