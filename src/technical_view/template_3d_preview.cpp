/*
 * Shows a 3D picture of a support template that can be turned by dragging. Template3DPreview lays
 * out a title with a reset button, the drawing box and a hint line, and it holds the template and
 * the two rotation angles. The private Plate3DBox reads the template and angles back from its
 * owner in update3D, builds a Plate3DPainter from them and repaints only when that painter reports
 * a change. Left-button drags inside the box go to dragBy, which turns pixel deltas into angle
 * steps, wraps them and emits rotationChanged. The reset button, and switching to a template with
 * another id, restore the initial angles.
 */
#include "technical_view/template_3d_preview.h"

#include "l10n/strings.h"
#include "technical_view/plate_3d_painter.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace tavolune {
namespace {

constexpr double kTwoPi = 2 * M_PI;
constexpr double kBoxRadius = 8;

// An angle brought into [0, 2π).
double wrapped(double angle)
{
    // fmod keeps the sign of its argument, so negatives are shifted up: -0.5 gives -0.5, then
    // about 5.783.
    double value = std::fmod(angle, kTwoPi);
    if (value < 0)
        value += kTwoPi;
    // A tiny negative value plus 2π can round to exactly 2π, which would fall outside the range;
    // it is mapped to 0.
    return value >= kTwoPi ? 0.0 : value;
}

} // namespace

Template3DBoxColors template3DBoxColors(const QColor &page)
{
    // The metal keeps its own shades: they read on both boards.
    if (page.lightnessF() > 0.5)
        return {QColor::fromRgba(0xFFE9E4DA), QColor::fromRgba(0xFFB5AB9A)};
    return {QColor::fromRgba(0xFF101519), QColor::fromRgba(0xFF3B4249)};
}

// The drawing box: clipped rounded corners, a grab hand, and a picture of its own that is drawn
// again only when the painter says it changed.
class Plate3DBox final : public QWidget
{
public:
    // The owner is both the parent widget and the source of the template and the angles.
    Plate3DBox(Template3DPreview *owner, int height)
        : QWidget(owner)
        , m_owner(owner)
    {
        setFixedHeight(height);
        setCursor(Qt::OpenHandCursor);
        // paintEvent fills the whole rect with the page colour first, so Qt need not clear below
        // it.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
    }

    void update3D()
    {
        // A painter is built on every call, but it replaces the kept one and schedules a repaint
        // only when it differs; the first call always does.
        Plate3DPainter next(m_owner->supportTemplate(), m_owner->alpha(), m_owner->beta());
        if (!m_painter || next.shouldRepaint(*m_painter)) {
            m_painter.emplace(std::move(next));
            update();
        }
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        // Box and page colours are worked out from the palette at paint time, and the painter does
        // not change, so a repaint must be asked for here.
        if (event->type() == QEvent::PaletteChange)
            update();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor page = palette().color(QPalette::Window);
        const Template3DBoxColors colors = template3DBoxColors(page);
        painter.fillRect(rect(), page);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        // The half-pixel inset puts the 1-pixel border on pixel centres, so the widget edge does
        // not cut it.
        outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kBoxRadius,
                               kBoxRadius);
        painter.fillPath(outline, colors.background);
        // The clip keeps the painter's drawing inside the rounded corners; restoring it before the
        // border keeps the stroke unclipped.
        painter.save();
        painter.setClipPath(outline);
        if (m_painter)
            m_painter->paint(painter, QSizeF(size()));
        painter.restore();
        painter.setPen(QPen(colors.border, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        m_last = event->position();
        setCursor(Qt::ClosedHandCursor);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        // Only drags that started with a left press count; m_last is set only by that press.
        if (!(event->buttons() & Qt::LeftButton))
            return;
        // The delta is taken from the previous move, not from the press, so each step adds only
        // the new movement.
        const QPointF delta = event->position() - m_last;
        m_last = event->position();
        m_owner->dragBy(delta);
    }

    // Any button's release restores the open hand.
    void mouseReleaseEvent(QMouseEvent *) override { setCursor(Qt::OpenHandCursor); }

private:
    Template3DPreview *m_owner;
    std::optional<Plate3DPainter> m_painter;
    QPointF m_last;
};

Template3DPreview::Template3DPreview(const SupportTemplate &supportTemplate, int boxHeight,
                                     QWidget *parent)
    : QWidget(parent)
    , m_template(supportTemplate)
{
    // The texts come from the parent's language.
    const Strings strings = Strings::of(parent);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QHBoxLayout();
    header->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(strings(QStringLiteral("preview3d")), this);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(12);
    m_title->setFont(titleFont);
    header->addWidget(m_title, 1);
    m_reset = new QToolButton(this);
    m_reset->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_reset->setIconSize(QSize(19, 19));
    m_reset->setAutoRaise(true);
    const QString resetText = strings(QStringLiteral("reset3dView"));
    m_reset->setToolTip(resetText);
    m_reset->setAccessibleName(resetText);
    connect(m_reset, &QToolButton::clicked, this, &Template3DPreview::resetRotation);
    header->addWidget(m_reset);
    layout->addLayout(header);

    m_box = new Plate3DBox(this, boxHeight);
    m_box->setAccessibleName(strings(QStringLiteral("preview3d")));
    layout->addWidget(m_box);
    layout->addSpacing(6);
    m_hint = new QLabel(strings(QStringLiteral("dragToRotatePart")), this);
    QFont hintFont = m_hint->font();
    hintFont.setPixelSize(11);
    m_hint->setFont(hintFont);
    layout->addWidget(m_hint);
    setMutedColor(QColor::fromRgba(0xFF9FAAB4));
    // Builds the first picture with the initial angles.
    m_box->update3D();
}

Template3DBoxColors Template3DPreview::boxColors() const
{
    // Uses the same function and palette colour as the box's paintEvent, so callers get the shades
    // that are actually drawn.
    return template3DBoxColors(m_box->palette().color(QPalette::Window));
}

QWidget *Template3DPreview::drawingBox() const
{
    return m_box;
}

void Template3DPreview::setBoxHeight(int height)
{
    m_box->setFixedHeight(height);
}

void Template3DPreview::setMutedColor(const QColor &color)
{
    for (QLabel *label : {m_title, m_hint}) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, color);
        label->setPalette(p);
    }
}

void Template3DPreview::setTemplate(const SupportTemplate &supportTemplate)
{
    // The id is compared before assignment; the same template with new data keeps the current
    // rotation.
    const bool another = supportTemplate.id != m_template.id;
    m_template = supportTemplate;
    if (another) {
        m_alpha = kInitialAlpha;
        m_beta = kInitialBeta;
    }
    // Called even when nothing changed; the box repaints only if the painter differs.
    m_box->update3D();
}

void Template3DPreview::dragBy(QPointF delta)
{
    // Each pixel turns by 0.01 radian: a 100-pixel drag downward lowers alpha by 1, and rightward
    // raises beta by 1, both wrapped.
    m_alpha = wrapped(m_alpha - 0.01 * delta.y());
    m_beta = wrapped(m_beta + 0.01 * delta.x());
    m_box->update3D();
    // Emitted after the box is refreshed, so listeners see the new angles.
    emit rotationChanged();
}

void Template3DPreview::resetRotation()
{
    m_alpha = kInitialAlpha;
    m_beta = kInitialBeta;
    m_box->update3D();
    emit rotationChanged();
}

} // namespace tavolune
