// photos ROOM_OR_SUPPORT DIR: the stored photos of one support, or of every support of a room, as
// JPEG files named after the support's label and their order (S-12_01.jpg), with index.csv
// giving each file's support, caption and time taken, which a file name cannot carry.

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

// A field of index.csv: quoted when it holds a separator, a quote or a line break; a text that a
// spreadsheet would take for a formula gets a leading apostrophe, as the application's CSV does.
QString csvField(QString text)
{
    if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front()))
        text.prepend(QLatin1Char('\''));
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"'))
        || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        text = QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

struct NumberedSupport
{
    int number = 0; // its place in the room's list, as the report numbers it
    SupportPlacement support;
};

// The supports whose photos are asked for: the one with that id, or every one of the room with
// that id, in the report's order.
std::optional<QList<NumberedSupport>> supportsNamed(LocalStore &store, const QString &id)
{
    for (const Project &project : store.projects().result()) {
        for (const Room &room : store.rooms(project.id).result()) {
            const QList<SupportPlacement> supports = store.supports(room.id).result();
            QList<NumberedSupport> numbered;
            for (int n = 0; n < supports.size(); ++n) {
                if (supports.at(n).id == id)
                    return QList<NumberedSupport>{{n + 1, supports.at(n)}};
                numbered.append({n + 1, supports.at(n)});
            }
            if (room.id == id)
                return numbered;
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
    const std::optional<QList<NumberedSupport>> supports = supportsNamed(*store, id);
    if (!supports) {
        store->close().waitForFinished();
        context.err << "unknown room or support: " << id << '\n';
        return 1;
    }
    QList<QList<SupportPhoto>> photosOf;
    qsizetype total = 0;
    for (const NumberedSupport &s : *supports) {
        photosOf.append(store->supportPhotos(s.support.id).result());
        total += photosOf.last().size();
    }
    // Nothing to write is not a failure, but a script's user is told rather than left guessing.
    if (total == 0) {
        store->close().waitForFinished();
        context.err << "no photos: " << id << '\n';
        return 0;
    }
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        store->close().waitForFinished();
        context.err << "tavolune-tool: Cannot create the folder " << folder.path() << '\n';
        return 1;
    }

    QSet<QString> stems;
    int status = 0;
    QString index = QStringLiteral("file,support,label,caption,taken_at\r\n");
    for (qsizetype s = 0; s < supports->size(); ++s) {
        const SupportPlacement &support = supports->at(s).support;
        const QList<SupportPhoto> &photos = photosOf.at(s);
        if (photos.isEmpty())
            continue;
        // Two labels may give the same stem ("S 1" and "S/1"): the second gets a number.
        QString stem = safeStem(support.label);
        for (int n = 2; stems.contains(stem.toLower()); ++n)
            stem = safeStem(support.label) + QStringLiteral("-%1").arg(n);
        stems.insert(stem.toLower());
        const int width = std::max(2, int(QString::number(photos.size()).size()));
        for (qsizetype i = 0; i < photos.size(); ++i) {
            const SupportPhoto &photo = photos.at(i);
            const QString name
                = QStringLiteral("%1_%2.jpg").arg(stem).arg(i + 1, width, 10, QLatin1Char('0'));
            const QString path = folder.filePath(name);
            try {
                // One image in memory at a time.
                writeFileAtomically(path, store->supportPhotoImage(photo.id).result());
            } catch (const FileWriteError &error) {
                context.err << "tavolune-tool: " << error.what() << '\n';
                status = 1;
                continue;
            }
            index += QStringList{csvField(name), QString::number(supports->at(s).number),
                                 csvField(support.label), csvField(photo.caption),
                                 photo.takenAt ? photo.takenAtText() : QString()}
                         .join(QLatin1Char(','))
                     + QStringLiteral("\r\n");
            context.out << path << '\n';
        }
    }
    const QString indexPath = folder.filePath(QStringLiteral("index.csv"));
    try {
        writeFileAtomically(indexPath, index.toUtf8());
        context.out << indexPath << '\n';
    } catch (const FileWriteError &error) {
        context.err << "tavolune-tool: " << error.what() << '\n';
        status = 1;
    }
    store->close().waitForFinished();
    return status;
}

} // namespace

} // namespace tavolune::tool
