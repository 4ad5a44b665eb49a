#include "services/native_file_chooser.h"

#include "app/widgets/dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace tavolune::host {

namespace {

// The path the user accepted, whose folder the next dialog starts in; nothing when cancelled
// or when the dialog went unanswered.
QFuture<std::optional<QString>> runDialog(QFileDialog *dialog, std::shared_ptr<QString> lastFolder)
{
    return askDialog(
        dialog,
        [dialog, lastFolder](int result) {
            const QStringList files = dialog->selectedFiles();
            if (result != QDialog::Accepted || files.isEmpty())
                return std::optional<QString>();
            *lastFolder = QFileInfo(files.first()).absolutePath();
            return std::optional<QString>(files.first());
        },
        std::optional<QString>());
}

} // namespace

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
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

NativeFileChooser::NativeFileChooser(QWidget *dialogParent, const QString &firstFolder)
    : m_parent(dialogParent)
    , m_firstFolder(firstFolder)
    , m_lastFolder(std::make_shared<QString>())
{}

QString NativeFileChooser::startFolder() const
{
    // A folder removed since it was last used is no place to start.
    if (!m_lastFolder->isEmpty() && QFileInfo(*m_lastFolder).isDir())
        return *m_lastFolder;
    return m_firstFolder.isEmpty() ? documentsFolder() : m_firstFolder;
}

QFuture<std::optional<QString>> NativeFileChooser::openFile(const QString &title,
                                                            const QList<FileTypeGroup> &groups)
{
    auto *dialog = new QFileDialog(m_parent, title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters(nameFilters(groups));
    dialog->setDirectory(startFolder());
    return runDialog(dialog, m_lastFolder);
}

QFuture<std::optional<QString>> NativeFileChooser::saveFile(const QString &title,
                                                            const QString &suggestedName,
                                                            const QList<FileTypeGroup> &groups)
{
    auto *dialog = new QFileDialog(m_parent, title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(nameFilters(groups));
    if (!groups.isEmpty() && !groups.first().extensions.isEmpty())
        dialog->setDefaultSuffix(groups.first().extensions.first());
    dialog->setDirectory(startFolder());
    dialog->selectFile(suggestedName);
    return runDialog(dialog, m_lastFolder);
}

} // namespace tavolune::host
