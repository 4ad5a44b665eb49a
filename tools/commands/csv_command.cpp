// tavolune-tool csv [--raw] PROJECT_ID ROOM_ID OUT.csv: the room's support coordinates as the
// application exports them, in the interface language stored in the database (decimal comma in
// French). --raw keeps texts that would start a spreadsheet formula exactly as stored, for
// scripts that read the file themselves.

#include "tools/tool_command.h"

#include "core/atomic_file.h"
#include "core/database/local_store.h"
#include "l10n/strings.h"
#include "services/exports/coordinates_csv.h"

#include <QFileInfo>

#include <exception>

namespace tavolune::tool {

namespace {

int runCsv(ToolContext &context, const QCommandLineParser &parsed)
{
    const bool raw = parsed.isSet(QStringLiteral("raw"));
    const QStringList arguments = parsed.positionalArguments();
    if (arguments.size() != 3)
        return usageError(context, QStringLiteral("csv takes PROJECT_ID ROOM_ID OUT.csv"));
    const QString &projectId = arguments[0];
    const QString &roomId = arguments[1];
    const QString &outPath = arguments[2];
    try {
        const std::shared_ptr<LocalStore> store = openToolStore(context);
        const std::optional<RoomRecords> records
            = readRoomRecords(context, *store, projectId, roomId);
        if (!records)
            return 1;
        const Strings strings(store->language().result(), {});
        writeFileAtomically(outPath,
                            exports::coordinatesCsv(records->room, records->supports, strings,
                                                    raw ? exports::CsvTexts::exact
                                                        : exports::CsvTexts::neutralised));
        store->close().waitForFinished();
        context.out << QFileInfo(outPath).absoluteFilePath() << "\n";
        return 0;
    } catch (const std::exception &error) {
        context.err << "csv: " << failureText(error) << "\n";
        return 1;
    }
}

const bool registered = registerCommand(
    {QStringLiteral("csv"),
     QStringLiteral("csv [--raw] PROJECT_ID ROOM_ID OUT.csv"),
     true,
     runCsv,
     {},
     {QCommandLineOption(
         QStringLiteral("raw"),
         QStringLiteral("Write texts exactly as stored, without the leading apostrophe."))}});

} // namespace

} // namespace tavolune::tool
