#include "app/widgets/ui_fonts.h"

#include <QStyle>
#include <QWidget>

namespace tavolune {

QFont uiFont(qreal pixelSize, QFont::Weight weight, qreal letterSpacing)
{
    QFont font;
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(weight);
    if (letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

void setUiFont(QWidget *widget, qreal pixelSize, QFont::Weight weight, qreal letterSpacing)
{
    widget->setFont(uiFont(pixelSize, weight, letterSpacing));
}

void setStyleRole(QWidget *widget, const char *role)
{
    widget->setProperty("tavRole", QString::fromLatin1(role));
    // A widget not polished yet reads its role when it is first shown; polishing it here too
    // made every new control work out its style sheet rules twice.
    if (!widget->testAttribute(Qt::WA_WState_Polished))
        return;
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace tavolune
