// photos ROOM_OR_SUPPORT DIR: the stored photos of one support, or of every support of a room, as
// JPEG files named after the support's label and their order (S-12_01.jpg).

#include "core/atomic_file.h"
#include "core/database/local_store.h"
#include "core/errors.h"
#include "core/natural_order.h"
#include "tools/tool_command.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

namespace tavolune::tool {

namespace {

int writePhotos(ToolContext &context, const QCommandLineParser &parsed);

const bool registered = registerCommand({QStringLiteral("photos"),
                                         QStringLiteral("photos ROOM_OR_SUPPORT_ID DIR"),
                                         true,
                                         writePhotos,
                                         {},
                                         {}});

// The part of a file name that comes from the label: letters, digits, "_" and "-" only, so no
// label can name a folder, a hidden file or a path outside DIR.
QString safeStem(const QString &label)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]+"));
    QString stem = label;
    stem.replace(unsafe, QStringLiteral("_"));
    if (stem.isEmpty() || stem == u"_")
        stem = QStringLiteral("support");
    return stem.left(80);
}

// The supports whose photos are asked for: the one with that id, or every one of the room with
// that id, in the report's order.
std::optional<QList<SupportPlacement>> supportsNamed(LocalStore &store, const QString &id)
{
    for (const Project &project : store.projects().result()) {
        for (const Room &room : store.rooms(project.id).result()) {
            const QList<SupportPlacement> supports = store.supports(room.id).result();
            if (room.id == id)
                return supports;
            for (const SupportPlacement &support : supports) {
                if (support.id == id)
                    return QList<SupportPlacement>{support};
            }
        }
    }
    return std::nullopt;
}

int writePhotos(ToolContext &context, const QCommandLineParser &parsed)
{
    const QStringList arguments = parsed.positionalArguments();
    if (arguments.size() != 2)
        return usageError(context,
                          QStringLiteral("photos takes a room or support id and a folder"));
    const QString &id = arguments.at(0);
    const QDir folder(arguments.at(1));
    const std::shared_ptr<LocalStore> store = openToolStore(context);
    const std::optional<QList<SupportPlacement>> supports = supportsNamed(*store, id);
    if (!supports) {
        store->close().waitForFinished();
        context.err << "unknown room or support: " << id << '\n';
        return 1;
    }
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        store->close().waitForFinished();
        context.err << "tavolune-tool: Cannot create the folder " << folder.path() << '\n';
        return 1;
    }

    QSet<QString> stems;
    int status = 0;
    for (const SupportPlacement &support : *supports) {
        const QList<SupportPhoto> photos = store->supportPhotos(support.id).result();
        if (photos.isEmpty())
            continue;
        // Two labels may give the same stem ("S 1" and "S/1"): the second gets a number.
        QString stem = safeStem(support.label);
        for (int n = 2; stems.contains(stem.toLower()); ++n)
            stem = safeStem(support.label) + QStringLiteral("-%1").arg(n);
        stems.insert(stem.toLower());
        const int width = std::max(2, int(QString::number(photos.size()).size()));
        for (qsizetype i = 0; i < photos.size(); ++i) {
            const QString path = folder.filePath(
                QStringLiteral("%1_%2.jpg").arg(stem).arg(i + 1, width, 10, QLatin1Char('0')));
            try {
                // One image in memory at a time.
                writeFileAtomically(path, store->supportPhotoImage(photos.at(i).id).result());
            } catch (const FileWriteError &error) {
                context.err << "tavolune-tool: " << error.what() << '\n';
                status = 1;
                continue;
            }
            context.out << path << '\n';
        }
    }
    store->close().waitForFinished();
    return status;
}

} // namespace

} // namespace tavolune::tool
