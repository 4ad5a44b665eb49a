#pragma once

#include "technical_view/technical_painter.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

namespace tavolune {

class PipeRouteCache;

// The technical drawing of one room. It keeps no state of its own: the embedding screen hands it
// the room, the supports and the view state, and hears back which support a tap picked.
class TechnicalView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDefaultHeight = 460;

    explicit TechnicalView(QWidget *parent = nullptr);
    ~TechnicalView() override;

    void setInputs(const Room &room, const QList<SupportPlacement> &supports,
                   const TechnicalViewState &state, const SurfacePalette &palette,
                   const TechnicalColors &colors, const Strings &strings);

    const TechnicalPainter *painter() const { return m_painter.get(); }
    // The support at this widget point, as a tap there would pick it; nothing between supports.
    const SupportPlacement *supportAt(QPointF point) const;
    // The support whose plate or saddle, as drawn, is under this widget point: what a press there
    // grabs to drag. Nothing on the background.
    const SupportPlacement *grabbableSupportAt(QPointF point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A press and release within the drag distance over a support.
    void supportTapped(const tavolune::SupportPlacement &support);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::unique_ptr<TechnicalPainter> m_painter;
    std::unique_ptr<PipeRouteCache> m_routeCache;
    QImage m_picture; // the last picture, shown again until the painter or size changes
    bool m_pictureValid = false;
    QPointF m_pressPoint;
    bool m_pressed = false;
};

} // namespace tavolune
