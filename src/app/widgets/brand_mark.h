#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

class QPainter;

namespace tavolune {

// The application's square mark: a crosshair in a rounded frame. Pure drawing, usable on any
// painter. The default colours are those of the dark title bar.
struct BrandPainter
{
    static void paint(QPainter &painter, qreal w, qreal h,
                      const QColor &lines = QColor::fromRgba(0xFFA8BDD1),
                      const QColor &frame = QColor::fromRgba(0xFF64778A));
};

// BrandMark draws the mark in a square of the given side; it changes only with the theme, so it
// is painted once and cached.
class BrandMark final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrandMark)

public:
    explicit BrandMark(int side, QWidget *parent = nullptr);
    void setColors(const QColor &lines, const QColor &frame);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_cache;
    QColor m_lines = QColor::fromRgba(0xFFA8BDD1);
    QColor m_frame = QColor::fromRgba(0xFF64778A);
};

} // namespace tavolune
