// The one style sheet of each theme. Widgets opt into a look through the "tavRole" property
// rather than object names, so that several widgets can share a role. Every control that takes
// the keyboard focus shows it with a ring of the same colour; a focused control loses as much
// padding as its ring adds border, so that nothing moves when the focus arrives.

#include "app/theme/tavol_theme.h"

namespace tavolune {

namespace {

QString hex(const QColor &color)
{
    return color.alpha() == 255 ? color.name(QColor::HexRgb)
                                : QStringLiteral("rgba(%1, %2, %3, %4)")
                                      .arg(color.red())
                                      .arg(color.green())
                                      .arg(color.blue())
                                      .arg(color.alpha());
}

// Returns a copy at the given opacity; the parameter is taken by value, so the caller's colour is
// untouched.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

// Builds the sheet on every call from a template whose @names stand for colours of this theme,
// then substitutes the check-mark path and the colours. The result depends only on the theme's
// fields, so switching theme means asking the new theme for its own sheet.
QString TavolTheme::styleSheet() const
{
    // Border plus padding stays constant in every focus rule. A push button goes from 1px + 7px
    // 16px to 2px + 6px 15px; a borderless filled or text button from 0 + 7px 16px to 2px + 5px
    // 14px; a tool button from 0 + 5px to 2px + 3px; a field from 1px + 6px 9px to 2px + 5px 8px;
    // a notice action from 1px + 5px 12px to 3px + 3px 10px. Check boxes and radio buttons always
    // keep a transparent 2px border and only colour it. Role selectors with :focus outrank the
    // plain QToolButton:focus, so their own padding applies.
    QString css = QStringLiteral(R"(
QWidget[tavRole="page"] { background: @page; color: @onSurface; }
QWidget[tavRole="titleBar"] { background: @titleBar; color: @titleBarText; }
QWidget[tavRole="sidebar"] { background: @surface; }
QFrame[tavRole="divider"] { background: @divider; border: none; }
QFrame[tavRole="panel"] { background: @surface; border: 1px solid @outline; border-radius: 10px; }
QFrame[tavRole="panel"] QLabel { background: transparent; border: none; }
QLabel[tavRole="muted"] { color: @muted; }
QLabel[tavRole="brandSubtitle"] { color: @brandSubtitle; }
QLabel[tavRole="tag"] { background: @tagBg; color: @muted; border-radius: 5px; padding: 2px 7px; }
QLabel[tavRole="error"] { color: @error; }
QScrollArea, QScrollArea > QWidget > QWidget[tavRole="scrollContent"] { background: transparent; border: none; }
QDialog { background: @dialog; color: @onSurface; }
QMenu { background: @surface; color: @onSurface; border: 1px solid @outline; border-radius: 7px; padding: 4px; }
QMenu::item { padding: 6px 18px; border-radius: 5px; }
QMenu::item:selected { background: @indicator; }
QToolTip { background: @snack; color: @snackText; border: none; padding: 4px 6px; }

QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QComboBox {
    background: @inputFill; color: @onSurface; border: 1px solid @inputBorder;
    border-radius: 7px; padding: 6px 9px; selection-background-color: @primary;
    selection-color: @onPrimary;
}
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus,
QComboBox:focus { border: 2px solid @inputFocus; padding: 5px 8px; }
QFrame[tavRole="field"] { background: @inputFill; border: 1px solid @inputBorder; border-radius: 7px; }
QFrame[tavRole="field"][focused="true"] { border: 2px solid @inputFocus; }
QFrame[tavRole="field"][invalid="true"] { border: 2px solid @error; }
QLineEdit[invalid="true"], QComboBox[invalid="true"] { border: 2px solid @error; padding: 5px 8px; }
QFrame[tavRole="field"] QLineEdit, QFrame[tavRole="field"] QLineEdit:focus {
    background: transparent; border: none; padding: 0px;
}
QFrame[tavRole="field"] QLabel { color: @inputLabel; background: transparent; border: none; }
/* A drop-down list under the box rather than a menu over it: it keeps the number of rows it is
   given and is as tall as its rows. */
QComboBox { combobox-popup: 0; qproperty-maxVisibleItems: 12; }
QComboBox QAbstractItemView { background: @surface; color: @onSurface; border: 1px solid @checkFrame;
    selection-background-color: @indicator; selection-color: @onSurface; outline: none; padding: 4px; }
QComboBox QAbstractItemView::item { min-height: 28px; padding: 0px 9px; border-radius: 5px; }
QComboBox QLineEdit, QComboBox QLineEdit:focus {
    background: transparent; border: none; border-radius: 0px; padding: 0px;
}

QPushButton { background: @surface; color: @onSurface; border: 1px solid @outline;
    border-radius: 7px; padding: 7px 16px; }
QPushButton:hover { background: @hover; }
QPushButton:disabled { color: @disabled; }
QPushButton[tavRole="filled"] { background: @primary; color: @onPrimary; border: none; font-weight: 600; }
QPushButton[tavRole="filled"]:hover { background: @primaryHover; }
QPushButton[tavRole="filled"]:disabled { background: @outline; color: @disabled; }
QPushButton[tavRole="text"] { background: transparent; border: none; color: @primary; font-weight: 600; }
QPushButton[tavRole="text"]:hover { background: @hover; }
/* After the role's own colour, which would otherwise win over the generic rule above. */
QPushButton[tavRole="text"]:disabled { color: @disabled; }
QPushButton:focus { border: 2px solid @focus; padding: 6px 15px; }
QPushButton[tavRole="filled"]:focus, QPushButton[tavRole="text"]:focus {
    border: 2px solid @focus; padding: 5px 14px; }

QToolButton { background: transparent; color: @onSurface; border: none; border-radius: 7px; padding: 5px; }
QToolButton:hover { background: @hover; }
QToolButton[tavRole="segment"] { border: 1px solid @outline; border-radius: 7px; padding: 7px 16px; }
QToolButton[tavRole="segment"]:checked { background: @segmentOn; font-weight: 600; }
QToolButton[tavRole="segment"]:disabled { color: @disabled; }
QToolButton[tavRole="sectionButton"] { border-radius: 9px; padding: 6px; }
QToolButton[tavRole="sectionButton"]:checked { background: @sectionOn; }
QToolButton[tavRole="listEntry"] { text-align: left; border-radius: 0px; padding: 12px 14px; }
QToolButton[tavRole="back"] { border-radius: 18px; padding: 7px; }
QToolButton:focus { border: 2px solid @focus; padding: 3px; }
QToolButton[tavRole="segment"]:focus { border: 2px solid @focus; padding: 6px 15px; }
QToolButton[tavRole="sectionButton"]:focus { border: 2px solid @focus; padding: 4px; }
QToolButton[tavRole="listEntry"]:focus { border: 2px solid @focus; padding: 10px 12px; }
QToolButton[tavRole="back"]:focus { border: 2px solid @focus; padding: 5px; }
QCheckBox, QRadioButton { border: 2px solid transparent; border-radius: 5px; padding: 1px; }
QCheckBox:focus, QRadioButton:focus { border-color: @focus; }
QCheckBox { spacing: 8px; }
QCheckBox::indicator { width: 18px; height: 18px; border: 2px solid @checkFrame; border-radius: 5px;
    background: @inputFill; }
QCheckBox::indicator:checked { background: @primary; border-color: @primary; image: url(@tick); }
QCheckBox::indicator:disabled { border-color: @outline; }
QCheckBox::indicator:checked:disabled { background: @outline; }
QScrollArea:focus { border: 2px solid @focus; }

QWidget[tavRole="notice"] { background: @snack; border-radius: 7px; }
QWidget[tavRole="notice"] QLabel { color: @snackText; background: transparent; }
QPushButton[tavRole="noticeAction"] { color: @snackText; background: transparent;
    border: 1px solid @snackText; border-radius: 5px; padding: 5px 12px; font-weight: 600; }
QPushButton[tavRole="noticeAction"]:hover { text-decoration: underline; }
QPushButton[tavRole="noticeAction"]:focus { border: 3px solid @snackText; padding: 3px 10px; }

QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: @outline; border-radius: 3px; min-height: 30px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0px; width: 0px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle:horizontal { background: @outline; border-radius: 3px; min-width: 30px; }
QProgressBar { background: @inputFill; border: none; border-radius: 2px; height: 4px; }
QProgressBar::chunk { background: @primary; border-radius: 2px; }
)");
    // A translucent fill, so a hovered button shows the panel beneath it tinted by the text
    // colour; contrastPairs measures the same 8% over the surface as its pointed-button
    // background. @disabled uses 38% of the text colour the same way, so disabled text fades
    // against whatever lies behind it.
    const QColor hover = withAlpha(onSurface, 0.08);
    // The replacement is a plain find-and-replace, so a token that is a prefix of a later one
    // would corrupt it. Replacing @snack before @snackText, for instance, would leave a colour
    // followed by the literal word Text. Here @titleBarText precedes @titleBar, @snackText
    // precedes @snack, and @primaryHover precedes @primary.
    const QList<std::pair<const char *, QColor>> tokens{
        {"@page", pageBackground},
        {"@onSurface", onSurface},
        {"@titleBarText", titleBarText},
        {"@titleBar", titleBarBackground},
        {"@surface", surface},
        {"@divider", divider},
        {"@outline", outline},
        {"@muted", mutedOnSurface()},
        {"@tagBg", highestSurfaceContainer()},
        {"@error", error},
        {"@dialog", dialogBackground},
        {"@indicator", navigationBarIndicator},
        {"@snackText", snackBarText},
        {"@snack", snackBarBackground},
        {"@inputFill", inputFill},
        {"@inputBorder", inputBorder},
        {"@inputFocus", inputBorderFocused},
        {"@inputLabel", inputLabel},
        {"@primaryHover", primaryHover()},
        {"@primary", primary},
        {"@onPrimary", onPrimary},
        {"@hover", hover},
        {"@disabled", withAlpha(onSurface, 0.38)},
        {"@segmentOn", secondaryContainer()},
        {"@focus", focusRing()},
        {"@brandSubtitle", brandSubtitle()},
        {"@sectionOn", sectionSelected()},
        {"@checkFrame", controlFrame()},
    };
    // The tick takes the colour of a text on the primary colour; an image cannot be tinted here.
    css.replace(QLatin1String("@tick"), dark ? QStringLiteral(":/assets/icons/tick_on_light.svg")
                                             : QStringLiteral(":/assets/icons/tick_on_dark.svg"));
    // Longer tokens that share a prefix with shorter ones come first in the list.
    for (const auto &[token, color] : tokens)
        css.replace(QLatin1String(token), hex(color));
    // The sheet is returned whole; a token with no entry in the list above stays in it as literal
    // text.
    return css;
}

} // namespace tavolune
