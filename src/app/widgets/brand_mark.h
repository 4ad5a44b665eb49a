#pragma once

#include <QWidget>

class QPainter;

namespace tavolune {

// The application's square mark: a crosshair in a rounded frame. Pure drawing, usable on any
// painter.
struct BrandPainter
{
    static void paint(QPainter &painter, qreal w, qreal h);
};

// BrandMark draws the mark in a square of the given side; it never changes, so it is painted
// once and cached.
class BrandMark final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrandMark)

public:
    explicit BrandMark(int side, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_cache;
};

} // namespace tavolune
