#pragma once

#include "platform/file_chooser_service.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace tavolune::host {

// The desktop's open and save dialogs (QFileDialog, through the desktop portal where one runs),
// opened window-modal without a nested event loop. They open in the user's documents the first
// time, then where the user last picked a file, for as long as the program runs.
class NativeFileChooser final : public FileChooserService
{
public:
    // firstFolder: where the first dialog opens; empty for the user's documents folder.
    explicit NativeFileChooser(QWidget *dialogParent, const QString &firstFolder = QString());

    QFuture<std::optional<QString>> openFile(const QString &title,
                                             const QList<FileTypeGroup> &groups) override;
    QFuture<std::optional<QString>> saveFile(const QString &title, const QString &suggestedName,
                                             const QList<FileTypeGroup> &groups) override;

    // The folder the next dialog opens in.
    QString startFolder() const;

private:
    QPointer<QWidget> m_parent;
    QString m_firstFolder;
    // Shared with the open dialogs, which note the folder of the file they answer.
    std::shared_ptr<QString> m_lastFolder;
};

// The documents folder, or the home folder where there is none.
QString documentsFolder();

// The dialog's filters: "Label (*.a *.b)" per group.
QStringList nameFilters(const QList<FileTypeGroup> &groups);

} // namespace tavolune::host
