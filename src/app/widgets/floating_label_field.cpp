#include "app/widgets/floating_label_field.h"

#include "app/widgets/ui_fonts.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>

namespace tavolune {

namespace {

constexpr int kSideMargin = 12;
constexpr int kTopMargin = 6;
constexpr int kBottomMargin = 6;
constexpr int kMinimumHeight = 54;
constexpr qreal kRestingLabelPx = 15;
constexpr qreal kFloatingLabelPx = 11;

int floatingLabelHeight()
{
    return QFontMetrics(uiFont(kFloatingLabelPx)).height();
}

} // namespace

bool takeFieldPress(QWidget *frame, QLineEdit *edit, QMouseEvent *event)
{
    // The focus has already gone to the editor through the frame's focus proxy; the caret goes
    // where the user pointed along the text.
    if (event->button() != Qt::LeftButton || !edit->isEnabled())
        return false;
    const QPoint inEdit = edit->mapFrom(frame, event->position().toPoint());
    edit->setFocus(Qt::MouseFocusReason);
    edit->setCursorPosition(edit->cursorPositionAt(inEdit));
    event->accept();
    return true;
}

bool takeFieldRelease(QMouseEvent *event)
{
    // The press was the field's: so is its release.
    if (event->button() != Qt::LeftButton)
        return false;
    event->accept();
    return true;
}

FloatingLabelField::FloatingLabelField(const QString &label, QWidget *parent)
    : QFrame(parent)
    , m_label(new QLabel(label, this))
    , m_edit(new QLineEdit(this))
{
    setStyleRole(this, "field");
    setCursor(Qt::IBeamCursor);
    // The frame takes the click focus and hands it to the editor. Without a focus policy of its
    // own, a click on the resting label went on up to the scroll area, which took the focus
    // away from the field the user was in.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_edit);
    m_edit->setAccessibleName(label);
    // The label lies over the editor and lets every click through to it: the editor keeps its
    // full height whether the field is empty or not, so a click on it always lands.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->raise();
    setMinimumHeight(kMinimumHeight);
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, &FloatingLabelField::updateState);
    connect(m_edit, &QLineEdit::textEdited, this, &FloatingLabelField::clearFault);
    updateState();
}

QString FloatingLabelField::text() const
{
    return m_edit->text();
}

void FloatingLabelField::setText(const QString &text)
{
    m_edit->setText(text);
}

void FloatingLabelField::setLabel(const QString &label)
{
    m_label->setText(label);
    m_edit->setAccessibleName(label);
    updateGeometry();
}

void FloatingLabelField::setFault(const QString &reason)
{
    m_fault = true;
    m_edit->setAccessibleDescription(reason);
    repolish();
}

void FloatingLabelField::clearFault()
{
    if (!m_fault)
        return;
    m_fault = false;
    m_edit->setAccessibleDescription(QString());
    repolish();
}

QSize FloatingLabelField::sizeHint() const
{
    const QSize edit = m_edit->sizeHint();
    const int labelWidth = QFontMetrics(uiFont(kRestingLabelPx)).horizontalAdvance(m_label->text());
    const int height = kTopMargin + floatingLabelHeight() + edit.height() + kBottomMargin;
    return {qMax(edit.width(), labelWidth) + 2 * kSideMargin + 2, qMax(kMinimumHeight, height)};
}

QSize FloatingLabelField::minimumSizeHint() const
{
    const int labelWidth = QFontMetrics(uiFont(kRestingLabelPx)).horizontalAdvance(m_label->text());
    const int editWidth = m_edit->minimumSizeHint().width();
    return {qMax(labelWidth, editWidth) + 2 * kSideMargin + 2, sizeHint().height()};
}

bool FloatingLabelField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        updateState();
    return QFrame::eventFilter(watched, event);
}

void FloatingLabelField::mousePressEvent(QMouseEvent *event)
{
    if (!takeFieldPress(this, m_edit, event))
        QFrame::mousePressEvent(event);
}

void FloatingLabelField::mouseReleaseEvent(QMouseEvent *event)
{
    if (!takeFieldRelease(event))
        QFrame::mouseReleaseEvent(event);
}

void FloatingLabelField::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    placeLabel();
}

void FloatingLabelField::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        placeLabel();
}

void FloatingLabelField::updateState()
{
    const bool focused = m_edit->hasFocus();
    m_floating = focused || !m_edit->text().isEmpty();
    setUiFont(m_label, m_floating ? kFloatingLabelPx : kRestingLabelPx);
    setProperty("focused", focused);
    placeLabel();
    repolish();
}

void FloatingLabelField::placeLabel()
{
    const int width = qMax(0, this->width() - 2 * kSideMargin);
    const int small = floatingLabelHeight();
    const int editTop = kTopMargin + small;
    m_edit->setGeometry(kSideMargin, editTop, width, qMax(0, height() - editTop - kBottomMargin));
    // Resting, the label takes the text's place in the middle of the field.
    if (m_floating)
        m_label->setGeometry(kSideMargin, kTopMargin, width, small);
    else
        m_label->setGeometry(kSideMargin, 0, width, height());
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void FloatingLabelField::repolish()
{
    setProperty("invalid", m_fault);
    style()->unpolish(this);
    style()->polish(this);
    update();
}

} // namespace tavolune
