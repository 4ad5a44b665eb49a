#pragma once

#include "services/project_file/imported_project.h"

#include <QString>

#include <optional>

namespace tavolune::tool {

struct ToolContext;

// Reads and checks a project file as the application's open does (size limit, then the reader).
// A refused file prints "invalid project file: MESSAGE" on standard error and gives nothing.
std::optional<ImportedProject> readCheckedProjectFile(ToolContext &context, const QString &path);

} // namespace tavolune::tool
