#pragma once

#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

namespace tavolune {

// A picture of what the window showed over an area, laid over that area and faded out. The
// change underneath is made at once, so that the cross-fade has one moving layer: two live layers
// fading against each other show both texts at half strength halfway through. The picture is
// taken from the window, background included, so it hides what lies under it until it fades.
class FadingSnapshot final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FadingSnapshot)

public:
    // Covers area (in host's coordinates) with what the window shows there, as a child of host,
    // and fades it out over durationMs; it deletes itself at the end.
    static FadingSnapshot *cover(QWidget *host, const QRect &area, int durationMs);

    qreal opacity() const { return m_opacity; }
    const QPixmap &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FadingSnapshot(QWidget *host, QPixmap picture, int durationMs);

    QPixmap m_picture;
    qreal m_opacity = 1;
    QVariantAnimation *m_fade;
};

} // namespace tavolune
