#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace tavolune {

// The line icons of the project section, in one colour so they follow the theme.
enum class ProjectIcon {
    folder,
    openFolder,
    plus,
    history,
    box3d, // a project without rooms
    save,  // down into a tray
    more,  // three dots
};

void paintProjectIcon(QPainter &painter, ProjectIcon kind, const QRectF &box, const QColor &color);
QIcon projectIcon(ProjectIcon kind, const QColor &color, int side = 24);

} // namespace tavolune
