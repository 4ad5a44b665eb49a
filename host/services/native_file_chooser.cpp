#include "services/native_file_chooser.h"

#include "app/widgets/dialogs.h"

#include <QFileDialog>

namespace tavolune::host {

namespace {

// The path the user accepted; nothing when cancelled or when the dialog went unanswered.
QFuture<std::optional<QString>> runDialog(QFileDialog *dialog)
{
    return askDialog(
        dialog,
        [dialog](int result) {
            const QStringList files = dialog->selectedFiles();
            return result == QDialog::Accepted && !files.isEmpty()
                       ? std::optional<QString>(files.first())
                       : std::nullopt;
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

NativeFileChooser::NativeFileChooser(QWidget *dialogParent)
    : m_parent(dialogParent)
{}

QFuture<std::optional<QString>> NativeFileChooser::openFile(const QString &title,
                                                            const QList<FileTypeGroup> &groups)
{
    auto *dialog = new QFileDialog(m_parent, title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters(nameFilters(groups));
    return runDialog(dialog);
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
    dialog->selectFile(suggestedName);
    return runDialog(dialog);
}

} // namespace tavolune::host
