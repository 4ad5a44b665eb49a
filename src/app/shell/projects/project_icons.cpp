/*
 * Turns each project icon kind into the file name of a line icon and passes it to the shared
 * tinting helpers. Those helpers either paint the icon into a rectangle or build a QIcon of a
 * given side, always in one colour.
 */
#include "app/shell/projects/project_icons.h"

#include "app/widgets/icons.h"

namespace tavolune {

namespace {

QString iconFile(ProjectIcon kind)
{
    switch (kind) {
    case ProjectIcon::folder:
        return QStringLiteral("folder");
    case ProjectIcon::openFolder:
        return QStringLiteral("folder_open");
    case ProjectIcon::plus:
        return QStringLiteral("plus");
    case ProjectIcon::history:
        return QStringLiteral("history");
    case ProjectIcon::box3d:
        return QStringLiteral("box_3d");
    case ProjectIcon::save:
        return QStringLiteral("save");
    case ProjectIcon::more:
        // more, and any value outside the enum, falls through to the three-dot file.
        break;
    }
    return QStringLiteral("more");
}

} // namespace

void paintProjectIcon(QPainter &painter, ProjectIcon kind, const QRectF &box, const QColor &color)
{
    paintTintedIcon(painter, iconFile(kind), box, color);
}

QIcon projectIcon(ProjectIcon kind, const QColor &color, int side)
{
    return tintedIcon(iconFile(kind), color, side);
}

} // namespace tavolune
