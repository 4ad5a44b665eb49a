#pragma once

#include <QColor>
#include <QIcon>

namespace tavolune {

// The few line icons the frame needs, drawn in one colour so they follow the theme.
enum class IconKind {
    projects, // a tree diagram
    library,  // a machine arm
    settings, // sliders
    moon,
    sun,
    shield,
    document,
    info,
    article,
    chevronRight,
    back,
};

QIcon lineIcon(IconKind kind, const QColor &color, int side = 24);

} // namespace tavolune
