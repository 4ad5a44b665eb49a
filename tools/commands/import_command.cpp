// import FILE: the checks of check, and one transaction into the store.

#include "core/database/local_store.h"
#include "core/errors.h"
#include "services/project_file/project_file_io.h"
#include "services/project_file/project_file_service.h"
#include "tools/tool_command.h"

namespace tavolune::tool {

namespace {

int importFile(ToolContext &context, const QCommandLineParser &parsed);

const bool registered = registerCommand(
    {QStringLiteral("import"), QStringLiteral("import FILE"), true, importFile, {}, {}});

int importFile(ToolContext &context, const QCommandLineParser &parsed)
{
    const QStringList arguments = parsed.positionalArguments();
    if (arguments.size() != 1)
        return usageError(context, QStringLiteral("import takes one file"));
    const QString &path = arguments.first();
    ProjectFileText bytes;
    try {
        // The photos' data stays in the file until the store takes them, one at a time.
        bytes = readProjectFileText(path);
    } catch (const FormatError &error) {
        context.err << "invalid project file: " << error.what() << '\n';
        return 1;
    } catch (const ProjectFileReadError &error) {
        context.err << "cannot read " << path << ": " << error.what() << '\n';
        return 1;
    }
    // The store is opened once the file's layout and project are read, and written while the
    // rest is read: a file refused up to there never opens it, and one refused later leaves it
    // as it was.
    std::shared_ptr<LocalStore> store;
    const auto closeStore = [&store] {
        if (store)
            store->close().waitForFinished();
    };
    QString projectId;
    try {
        projectId = ProjectFileService::importText(std::move(bytes), [&] {
                        store = openToolStore(context);
                        return store;
                    }).id;
    } catch (const FormatError &error) {
        closeStore();
        context.err << "invalid project file: " << error.what() << '\n';
        return 1;
    } catch (const ProjectFileReadError &error) {
        closeStore();
        context.err << "invalid project file: " << error.what() << '\n';
        return 1;
    } catch (...) {
        closeStore();
        throw;
    }
    closeStore();
    context.out << projectId << '\n';
    return 0;
}

} // namespace

} // namespace tavolune::tool
