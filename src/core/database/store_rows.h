#pragma once

#include "core/project.h"
#include "core/room.h"
#include "core/support_placement.h"
#include "core/support_template.h"

#include <QString>

namespace tavolune {

class SqlExecutor;

// The row writes that the store's operations and its seed data share, inside the transactions
// the store runs. They run on the database's worker thread.
namespace storeRows {

// Plain insert of the 11-key project row, created_at and updated_at set to timestamp.
void insertProject(SqlExecutor &executor, const Project &project, const QString &timestamp);
// Sets name and updated_at of the project row with the project's id.
void updateProjectName(SqlExecutor &executor, const QString &projectId, const QString &name,
                       const QString &timestamp);
void insertRoom(SqlExecutor &executor, const Room &room);
// Updates every column of the room row with the room's id.
void updateRoom(SqlExecutor &executor, const Room &room);
void insertSupport(SqlExecutor &executor, const SupportPlacement &support);
// Update of all 21 columns by id; a plain insert when no row changed.
void saveSupport(SqlExecutor &executor, const SupportPlacement &support);
void insertSupportTemplate(SqlExecutor &executor, const SupportTemplate &supportTemplate);
void saveSupportTemplate(SqlExecutor &executor, const SupportTemplate &supportTemplate);

} // namespace storeRows
} // namespace tavolune
