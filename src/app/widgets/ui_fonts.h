#pragma once

#include <QFont>

class QWidget;

namespace tavolune {

// A font of the given pixel size, weight and letter spacing (pixels, may be negative).
QFont uiFont(qreal pixelSize, QFont::Weight weight = QFont::Normal, qreal letterSpacing = 0);
void setUiFont(QWidget *widget, qreal pixelSize, QFont::Weight weight = QFont::Normal,
               qreal letterSpacing = 0);

// Sets a style role (see the theme's style sheet) and re-polishes the widget so it takes effect.
void setStyleRole(QWidget *widget, const char *role);

} // namespace tavolune
