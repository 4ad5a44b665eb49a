#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>

class QPainter;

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

// Every line icon is a 24 × 24 drawing under ":/assets/icons/<name>.svg" that strokes and fills
// with "currentColor"; these give it the asked colour. The icon also carries its disabled look:
// the same drawing, faded, so it stays legible on the theme's bars and panels.
QIcon tintedIcon(const QString &name, const QColor &color, int side);
void paintTintedIcon(QPainter &painter, const QString &name, const QRectF &box,
                     const QColor &color);

} // namespace tavolune
