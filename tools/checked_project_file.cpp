/*
 * Reads a project file in two guarded stages, the raw text and then its decoding. Each caught
 * refusal becomes one line on the context's error stream and an empty result, while other
 * exceptions reach the caller.
 */
#include "tools/checked_project_file.h"

#include "core/errors.h"
#include "services/project_file/project_file_io.h"
#include "services/project_file/project_file_service.h"
#include "tools/tool_command.h"

namespace tavolune::tool {

std::optional<ImportedProject> readCheckedProjectFile(ToolContext &context, const QString &path)
{
    ProjectFileText bytes;
    try {
        // The photos' data stays in the file until the store takes them, one at a time.
        bytes = readProjectFileText(path);
    } catch (const FormatError &error) {
        context.err << "invalid project file: " << error.what() << '\n';
        return std::nullopt;
    } catch (const ProjectFileReadError &error) {
        context.err << "cannot read " << path << ": " << error.what() << '\n';
        return std::nullopt;
    }
    try {
        return ProjectFileService::decode(std::move(bytes));
    } catch (const FormatError &error) {
        context.err << "invalid project file: " << error.what() << '\n';
    } catch (const ProjectFileReadError &error) {
        // A read error raised while decoding is reported as an invalid file, not as an unreadable
        // path.
        context.err << "invalid project file: " << error.what() << '\n';
    }
    return std::nullopt;
}

} // namespace tavolune::tool
