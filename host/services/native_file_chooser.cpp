/*
 * Asks the user for files through Qt file dialogs, and remembers for each kind of dialog the
 * folder of the file last picked, both in memory and as a store setting. A kind is "open_" or
 * "save_" followed by the letters and digits of the first group's first extension. `choose` reads
 * a kind's stored folder from the store before that kind's first dialog, then hands over to
 * `runNow`. `runNow` builds the dialog in the start folder and records the new folder when the
 * user accepts. The `Folders` state is held through a shared pointer, so the answer callback in
 * `runNow` keeps its own reference to it.
 */
#include "services/native_file_chooser.h"

#include "app/widgets/dialogs.h"
#include "async/async.h"
#include "core/database/local_store.h"
#include "core/settings_keys.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace tavolune::host {

struct NativeFileChooser::Folders
{
    // Fallback start folder given at construction; when it is empty, `documentsFolder` is used
    // instead.
    QString first;
    // Kind → the folder of the file last picked; an empty folder when the store has none. A kind
    // absent here has not been read from the store yet.
    QHash<QString, QString> byKind;
    std::weak_ptr<LocalStore> store;

    // Tries the kind's remembered folder, then `first`, then the documents folder. For example, a
    // remembered "/a" that has since been deleted falls through to `first`.
    QString startFolder(const QString &kind) const
    {
        const QString last = byKind.value(kind);
        // A folder removed since it was last used is no place to start.
        if (!last.isEmpty() && QFileInfo(last).isDir())
            return last;
        return first.isEmpty() ? documentsFolder() : first;
    }

    void remember(const QString &kind, const QString &folder)
    {
        // Memory is updated even without a store, so the next dialog of this kind in this run
        // still starts here.
        byKind.insert(kind, folder);
        // Once the store is gone the lock yields null, and the folder lives only in memory.
        if (const std::shared_ptr<LocalStore> open = store.lock()) {
            // A lost write only costs the next run this kind's folder.
            open->setSetting(settingKey(kind), folder);
        }
    }
};

// A group labelled "Projects" with the extensions {"abc", "def"} becomes "Projects (*.abc *.def)",
// one filter per group, in group order.
QStringList nameFilters(const QList<FileTypeGroup> &groups)
{
    QStringList filters;
    for (const FileTypeGroup &group : groups) {
        QStringList patterns;
        for (const QString &extension : group.extensions)
            patterns.append(QStringLiteral("*.") + extension);
        filters.append(QStringLiteral("%1 (%2)").arg(group.label, patterns.join(QLatin1Char(' '))));
    }
    return filters;
}

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when Qt reports no documents location or it is not an existing
    // directory.
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

NativeFileChooser::NativeFileChooser(QWidget *dialogParent, const QString &firstFolder)
    : m_parent(dialogParent)
    , m_folders(std::make_shared<Folders>())
    , m_context(std::make_unique<QObject>())
{
    m_folders->first = firstFolder;
}

NativeFileChooser::~NativeFileChooser() = default;

// Only the first extension of the first group counts. Save with "PDF" gives "save_pdf", "tar.gz"
// gives "save_targz", and no groups or no extensions gives "open_any" or "save_any".
QString NativeFileChooser::kindOf(bool save, const QList<FileTypeGroup> &groups)
{
    QString extension;
    if (!groups.isEmpty() && !groups.first().extensions.isEmpty())
        extension = groups.first().extensions.first().toLower();
    // The kind ends up in a setting key: nothing but letters and digits from the extension.
    extension.removeIf([](QChar c) { return !c.isLetterOrNumber() || c.unicode() > 127; });
    return (save ? QStringLiteral("save_") : QStringLiteral("open_"))
           + (extension.isEmpty() ? QStringLiteral("any") : extension);
}

QString NativeFileChooser::settingKey(const QString &kind)
{
    return settingKeys::fileChooserFolder.key(kind);
}

void NativeFileChooser::rememberFoldersIn(const std::weak_ptr<LocalStore> &store)
{
    m_folders->store = store;
}

QString NativeFileChooser::startFolder(const QString &kind) const
{
    return m_folders->startFolder(kind);
}

namespace {

// An empty selection is treated the same as no answer.
std::optional<QString> firstOf(const std::optional<QStringList> &paths)
{
    return paths && !paths->isEmpty() ? std::optional<QString>(paths->first())
                                      : std::optional<QString>();
}

} // namespace

QFuture<std::optional<QStringList>> NativeFileChooser::runNow(const QString &kind,
                                                              const MakeDialog &make)
{
    QFileDialog *dialog = make(m_folders->startFolder(kind));
    // The path the user accepted, whose folder the kind's next dialog starts in; nothing when
    // cancelled or when the dialog went unanswered.
    return askDialog(
        dialog,
        [dialog, kind, folders = m_folders](int result) {
            const QStringList files = dialog->selectedFiles();
            // A rejected dialog or an empty selection leaves the remembered folder untouched.
            if (result != QDialog::Accepted || files.isEmpty())
                return std::optional<QStringList>();
            // Only the first selected file's absolute folder is remembered, even when several were
            // picked.
            folders->remember(kind, QFileInfo(files.first()).absolutePath());
            return std::optional<QStringList>(files);
        },
        std::optional<QStringList>());
}

QFuture<std::optional<QStringList>> NativeFileChooser::choose(const QString &kind, MakeDialog make)
{
    const std::shared_ptr<LocalStore> store = m_folders->store.lock();
    // Without a store, or once the kind is known (read earlier or picked in this run), the dialog
    // opens at once with no read.
    if (!store || m_folders->byKind.contains(kind))
        return runNow(kind, make);
    // The kind's folder from an earlier run is one read away; the dialog opens once it is known.
    Promise<std::optional<QStringList>> answer;
    const auto open = [this, kind, make, answer](const QString &stored) {
        // A folder remembered while the read was pending is newer, so the stored value must not
        // overwrite it.
        if (!m_folders->byKind.contains(kind))
            m_folders->byKind.insert(kind, stored);
        // The capture is const inside the lambda, so a copy is needed to call `follow`, which
        // settles the answer with the dialog's result.
        Promise<std::optional<QStringList>> shared = answer; // copies end the same promise
        shared.follow(runNow(kind, make));
    };
    // A failed read counts as no stored folder, so the dialog still opens. An empty string in
    // `byKind` marks the kind as read, and `startFolder` then falls back.
    onResultReady(
        store->setting(settingKey(kind)), m_context.get(),
        [open](const std::optional<QString> &stored) { open(stored.value_or(QString())); },
        [open](const std::exception_ptr &) { open(QString()); });
    return answer.future();
}

QFuture<std::optional<QString>> NativeFileChooser::openFile(const QString &title,
                                                            const QList<FileTypeGroup> &groups)
{
    // Shares its kind with `openFiles` for the same groups, so both start in the same folder.
    return choose(kindOf(false, groups),
                  [this, title, groups](const QString &folder) {
                      auto *dialog = new QFileDialog(m_parent, title);
                      dialog->setAcceptMode(QFileDialog::AcceptOpen);
                      dialog->setFileMode(QFileDialog::ExistingFile);
                      dialog->setNameFilters(nameFilters(groups));
                      dialog->setDirectory(folder);
                      return dialog;
                  })
        .then(firstOf);
}

QFuture<std::optional<QStringList>> NativeFileChooser::openFiles(const QString &title,
                                                                 const QList<FileTypeGroup> &groups)
{
    // Returns the whole selection rather than only its first path.
    return choose(kindOf(false, groups), [this, title, groups](const QString &folder) {
        auto *dialog = new QFileDialog(m_parent, title);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFiles);
        dialog->setNameFilters(nameFilters(groups));
        dialog->setDirectory(folder);
        return dialog;
    });
}

QFuture<std::optional<QString>> NativeFileChooser::saveFile(const QString &title,
                                                            const QString &suggestedName,
                                                            const QList<FileTypeGroup> &groups)
{
    return choose(kindOf(true, groups),
                  [this, title, suggestedName, groups](const QString &folder) {
                      auto *dialog = new QFileDialog(m_parent, title);
                      dialog->setAcceptMode(QFileDialog::AcceptSave);
                      dialog->setFileMode(QFileDialog::AnyFile);
                      dialog->setNameFilters(nameFilters(groups));
                      // The same extension that names the kind becomes the default suffix, so a
                      // name typed without an extension gets it.
                      if (!groups.isEmpty() && !groups.first().extensions.isEmpty())
                          dialog->setDefaultSuffix(groups.first().extensions.first());
                      dialog->setDirectory(folder);
                      // Called after `setDirectory` so that the suggested name is proposed inside
                      // the start folder.
                      dialog->selectFile(suggestedName);
                      return dialog;
                  })
        .then(firstOf);
}

} // namespace tavolune::host
