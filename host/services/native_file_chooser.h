#pragma once

#include "platform/file_chooser_service.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QFileDialog;

namespace tavolune {
class LocalStore;
}

namespace tavolune::host {

// The desktop's open and save dialogs (QFileDialog, through the desktop portal where one runs),
// opened window-modal without a nested event loop. Each kind of file (projects opened, projects
// saved, reports, each export) has its own folder: a dialog opens where the user last picked a
// file of its kind, else in the user's documents. Once the store is open the folders are kept in
// its settings, so they survive a restart.
class NativeFileChooser final : public FileChooserService
{
public:
    // firstFolder: where a kind's first dialog opens; empty for the user's documents folder.
    explicit NativeFileChooser(QWidget *dialogParent, const QString &firstFolder = QString());
    ~NativeFileChooser() override;

    QFuture<std::optional<QString>> openFile(const QString &title,
                                             const QList<FileTypeGroup> &groups) override;
    QFuture<std::optional<QString>> saveFile(const QString &title, const QString &suggestedName,
                                             const QList<FileTypeGroup> &groups) override;
    QFuture<std::optional<QStringList>> openFiles(const QString &title,
                                                  const QList<FileTypeGroup> &groups) override;

    // From now on the folders are read from and written to this store's settings. The chooser
    // holds no claim on it: once it is closed the folders live on in memory only.
    void rememberFoldersIn(const std::weak_ptr<LocalStore> &store);

    // The folder the next dialog of this kind opens in, as far as the chooser knows it now.
    QString startFolder(const QString &kind) const;

    // The kind of a dialog: its direction and the first extension it offers ("save_pdf").
    static QString kindOf(bool save, const QList<FileTypeGroup> &groups);
    // The store setting that holds a kind's folder.
    static QString settingKey(const QString &kind);

private:
    struct Folders;
    using MakeDialog = std::function<QFileDialog *(const QString &folder)>;
    QFuture<std::optional<QStringList>> choose(const QString &kind, MakeDialog make);
    QFuture<std::optional<QStringList>> runNow(const QString &kind, const MakeDialog &make);

    QPointer<QWidget> m_parent;
    // Shared with the open dialogs, which note the folder of the file they answer.
    std::shared_ptr<Folders> m_folders;
    // Receives the store's answers on the interface thread; goes with the chooser.
    std::unique_ptr<QObject> m_context;
};

// The documents folder, or the home folder where there is none.
QString documentsFolder();

// The dialog's filters: "Label (*.a *.b)" per group.
QStringList nameFilters(const QList<FileTypeGroup> &groups);

} // namespace tavolune::host
