#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavolune {

// A group of file types shown in a chooser, such as the project files or the PDF documents.
struct FileTypeGroup
{
    QString label;
    QStringList extensions; // without the dot: "tavolune", "pdf"
};

// The system's open and save dialogs. Answers the chosen path, or nothing when cancelled.
class FileChooserService
{
public:
    virtual ~FileChooserService() = default;

    virtual QFuture<std::optional<QString>> openFile(const QString &title,
                                                     const QList<FileTypeGroup> &groups)
        = 0;
    virtual QFuture<std::optional<QString>>
    saveFile(const QString &title, const QString &suggestedName, const QList<FileTypeGroup> &groups)
        = 0;
    // Several existing files picked at once (photos); a chooser that picks one answers one.
    virtual QFuture<std::optional<QStringList>> openFiles(const QString &title,
                                                          const QList<FileTypeGroup> &groups)
    {
        return openFile(title, groups).then([](const std::optional<QString> &path) {
            return path ? std::optional<QStringList>(QStringList{*path})
                        : std::optional<QStringList>();
        });
    }
};

} // namespace tavolune
