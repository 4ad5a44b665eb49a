#include "services/project_file/project_file_service.h"

#include <QRegularExpression>

namespace tavolune {

QString ProjectFileService::suggestedFileName(const QString &projectName)
{
    // Letters with accents are replaced like any other character: the name must survive every
    // file system and mail client.
    static const QRegularExpression others(QStringLiteral("[^a-zA-Z0-9_-]+"));
    static const QRegularExpression underscores(QStringLiteral("_+"));
    QString name = projectName;
    name.replace(others, QStringLiteral("_"));
    name.replace(underscores, QStringLiteral("_"));
    if (name.isEmpty())
        name = QStringLiteral("Projet");
    return name + QStringLiteral(".tavolune");
}

} // namespace tavolune
