#pragma once

#include "platform/file_chooser_service.h"

#include <QPointer>
#include <QWidget>

namespace tavolune::host {

// The desktop's open and save dialogs (QFileDialog, through the desktop portal where one runs),
// opened window-modal without a nested event loop.
class NativeFileChooser final : public FileChooserService
{
public:
    explicit NativeFileChooser(QWidget *dialogParent);

    QFuture<std::optional<QString>> openFile(const QString &title,
                                             const QList<FileTypeGroup> &groups) override;
    QFuture<std::optional<QString>> saveFile(const QString &title, const QString &suggestedName,
                                             const QList<FileTypeGroup> &groups) override;

private:
    QPointer<QWidget> m_parent;
};

// The dialog's filters: "Label (*.a *.b)" per group.
QStringList nameFilters(const QList<FileTypeGroup> &groups);

} // namespace tavolune::host
