// list [--json]: every project in the store's order, each followed by its rooms and their support
// counts.

#include "core/database/local_store.h"
#include "tools/tool_command.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tavolune::tool {

namespace {

int list(ToolContext &context, const QCommandLineParser &parsed);

const bool registered = registerCommand(
    {QStringLiteral("list"),
     QStringLiteral("list [--json]"),
     true,
     list,
     {},
     {QCommandLineOption(QStringLiteral("json"),
                         QStringLiteral("Print one JSON document with the project file's "
                                        "keys."))}});

// A name is the user's text: a tab or a line break in it must not make a field or a record of
// its own, so a script splitting on them reads exactly what the store holds.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\t':
            out += QLatin1String("\\t");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        default:
            if (c.category() == QChar::Other_Control)
                out += QLatin1String("\\x")
                       + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
            else
                out += c;
        }
    }
    return out;
}

void printLines(ToolContext &context, LocalStore &store)
{
    for (const Project &project : store.projects().result()) {
        context.out << escaped(project.id) << '\t' << escaped(project.name) << '\n';
        for (const Room &room : store.rooms(project.id).result()) {
            const qsizetype supports = store.supports(room.id).result().size();
            context.out << '\t' << escaped(room.id) << '\t' << escaped(room.name) << '\t'
                        << supports << '\n';
        }
    }
}

// The project and room keys of the project file, plus the ids the file leaves out and the
// support count in place of the supports.
void printJson(ToolContext &context, LocalStore &store)
{
    QJsonArray projects;
    for (const Project &project : store.projects().result()) {
        QJsonArray rooms;
        for (const Room &room : store.rooms(project.id).result()) {
            const QList<SupportPlacement> supports = store.supports(room.id).result();
            const QHash<QString, int> counts = store.supportPhotoCounts(room.id).result();
            // By label, as the user knows the supports; only those that have photos.
            QJsonObject supportPhotoCounts;
            int photoCount = 0;
            for (const SupportPlacement &support : supports) {
                const int count = counts.value(support.id);
                if (count > 0)
                    supportPhotoCounts.insert(support.label, count);
                photoCount += count;
            }
            rooms.append(QJsonObject{
                {QStringLiteral("id"), room.id},
                {QStringLiteral("name"), room.name},
                {QStringLiteral("lengthMm"), room.lengthMm},
                {QStringLiteral("widthMm"), room.widthMm},
                {QStringLiteral("heightMm"), room.heightMm},
                {QStringLiteral("originCorner"), storedName(room.originCorner)},
                {QStringLiteral("swapXY"), room.swapXY},
                {QStringLiteral("supportCount"), supports.size()},
                {QStringLiteral("photoCount"), photoCount},
                {QStringLiteral("supportPhotoCounts"), supportPhotoCounts},
            });
        }
        projects.append(QJsonObject{
            {QStringLiteral("id"), project.id},
            {QStringLiteral("name"), project.name},
            {QStringLiteral("reference"), project.reference},
            {QStringLiteral("site"), project.site},
            {QStringLiteral("author"), project.author},
            {QStringLiteral("revision"), project.revision},
            {QStringLiteral("unit"), storedName(project.unit)},
            {QStringLiteral("status"), project.status},
            {QStringLiteral("rooms"), rooms},
        });
    }
    const QJsonObject document{{QStringLiteral("projects"), projects}};
    context.out << QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented));
}

int list(ToolContext &context, const QCommandLineParser &parsed)
{
    const bool json = parsed.isSet(QStringLiteral("json"));
    if (!parsed.positionalArguments().isEmpty())
        return usageError(context, QStringLiteral("list takes no argument but --json"));
    const std::shared_ptr<LocalStore> store = openToolStore(context);
    if (json)
        printJson(context, *store);
    else
        printLines(context, *store);
    store->close().waitForFinished();
    return 0;
}

} // namespace

} // namespace tavolune::tool
