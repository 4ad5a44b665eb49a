/*
 * Builds the text a project card shows, from the project's fields and the localized strings, and
 * picks how many cards fit in a row of the grid for a given width.
 */
#include "app/shell/projects/project_card_text.h"

#include <QStringList>

namespace tavolune {

QString projectSubtitle(const Project &project)
{
    QStringList parts;
    // The reference always comes before the site; with one of them empty no separator appears, and
    // with both empty the subtitle is an empty string.
    for (const QString &part : {project.reference, project.site}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QStringLiteral(" · "));
}

QString projectStatusTag(const Project &project, const Strings &strings)
{
    return strings(project.isDemo ? QStringLiteral("demo") : QStringLiteral("in_progress"));
}

QString projectRevisionTag(const Project &project, const Strings &strings)
{
    return strings(QStringLiteral("revisionShort")) + QLatin1Char(' ') + project.revision;
}

QString projectSaveText(const Strings &strings)
{
    return strings(QStringLiteral("saveOnComputer"));
}

QString projectActionsText(const Strings &strings)
{
    return strings(QStringLiteral("projectActions"));
}

int projectGridColumns(int availableWidth)
{
    if (availableWidth >= 1180)
        return 3;
    if (availableWidth >= 760)
        return 2;
    return 1;
}

} // namespace tavolune
