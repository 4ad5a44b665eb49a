/*
 * Makes a section heading label: an 11 px font with 1.2 px of extra letter spacing, coloured in
 * the help-text colour of the set chosen for its own window background.
 */
#include "technical_view/small_heading.h"

#include "technical_view/technical_colors.h"

namespace tavolune {

SmallHeading::SmallHeading(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    QFont f = font();
    f.setPixelSize(11);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText,
               TechnicalColors::forBackground(p.color(QPalette::Window)).helpText);
    setPalette(p);
}

} // namespace tavolune
