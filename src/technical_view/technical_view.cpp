/*
 * Hosts the technical drawing in a widget. setInputs builds a new TechnicalPainter for every
 * change of inputs and hands each one the same route cache. The cached picture is marked stale
 * only when the new painter says its picture may differ from the old one. paintEvent draws the
 * painter into an off-screen image at device-pixel size and shows that image again until the
 * inputs or the size change. A short left press and release becomes a supportTapped signal, using
 * the painter's pick logic at the widget's current size.
 */
#include "technical_view/technical_view.h"

#include "technical_view/pipe_route_cache.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace tavolune {

TechnicalView::TechnicalView(QWidget *parent)
    : QWidget(parent)
    , m_routeCache(std::make_unique<PipeRouteCache>())
{
    // The picture covers every pixel, so Qt need not clear below it; the view repaints alone,
    // apart from the screen around it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

TechnicalView::~TechnicalView() = default;

void TechnicalView::setInputs(const Room &room, const QList<SupportPlacement> &supports,
                              const TechnicalViewState &state, const SurfacePalette &palette,
                              const TechnicalColors &colors, const Strings &strings)
{
    auto next = std::make_unique<TechnicalPainter>(room, supports, state, palette, colors, strings);
    // The cache belongs to the widget and outlives each painter, so the route survives from one
    // set of inputs to the next.
    next->setRouteCache(m_routeCache.get());
    // The comparison has to run before the move below drops the old painter; the very first call
    // always repaints.
    const bool repaint = !m_painter || next->shouldRepaint(*m_painter);
    m_painter = std::move(next);
    if (repaint) {
        m_pictureValid = false;
        update();
    }
}

const SupportPlacement *TechnicalView::supportAt(QPointF point) const
{
    if (!m_painter)
        return nullptr;
    // Picks in logical widget size, the same size paint receives, so hit tests match the drawn
    // geometry at any device pixel ratio.
    const int index = m_painter->pickSupportIndex(QSizeF(size()), point);
    // The pointer points into the current painter's list and is valid only until the next
    // setInputs replaces that painter.
    return index >= 0 ? &m_painter->supports()[index] : nullptr;
}

const SupportPlacement *TechnicalView::grabbableSupportAt(QPointF point) const
{
    if (!m_painter)
        return nullptr;
    const int index = m_painter->grabSupportIndex(QSizeF(size()), point);
    return index >= 0 ? &m_painter->supports()[index] : nullptr;
}

QSize TechnicalView::sizeHint() const
{
    return QSize(640, kDefaultHeight);
}

QSize TechnicalView::minimumSizeHint() const
{
    return QSize(120, 120);
}

void TechnicalView::resizeEvent(QResizeEvent *event)
{
    // Forces the next paintEvent to draw again for the new size.
    m_pictureValid = false;
    QWidget::resizeEvent(event);
}

void TechnicalView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Before the first setInputs there is nothing to draw, and with an opaque paint event nothing
    // else clears the widget.
    if (!m_painter) {
        painter.fillRect(rect(), TechnicalColors::dark().background);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // A 400×300 widget at ratio 1.5 gives a 600×450 image; the ratio set on the image maps it back
    // to 400×300 logical units in drawImage.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (!m_pictureValid || m_picture.size() != pixels) {
        // The image is reallocated only when its pixel size changes; otherwise the old content is
        // painted over.
        if (m_picture.size() != pixels)
            m_picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(ratio);
        QPainter picturePainter(&m_picture);
        picturePainter.setRenderHint(QPainter::Antialiasing);
        picturePainter.setRenderHint(QPainter::TextAntialiasing);
        m_painter->paint(picturePainter, QSizeF(size()));
        m_pictureValid = true;
    }
    painter.drawImage(QPointF(0, 0), m_picture);
}

void TechnicalView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    // Recorded so the release can tell a tap from a drag.
    m_pressPoint = event->position();
    event->accept();
}

void TechnicalView::mouseReleaseEvent(QMouseEvent *event)
{
    // A release with no left press recorded here goes to the base class.
    if (!m_pressed || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    // A press that moved further than a drag threshold was a view gesture, not a tap.
    if ((event->position() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance())
        return;
    // The pick uses the release point.
    if (const SupportPlacement *support = supportAt(event->position())) {
        const SupportPlacement picked = *support; // the callback may replace the painter
        emit supportTapped(picked);
    }
}

} // namespace tavolune
