#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace tavolune {

// A small boxed axis letter in the axis colour, as the drawing colours that axis.
class AxisKey final : public QWidget
{
    Q_OBJECT

public:
    AxisKey(const QString &letter, const QColor &color, QWidget *parent = nullptr);

    QString letter() const { return m_letter; }
    QColor color() const { return m_color; }
    QSize sizeHint() const override { return QSize(24, 24); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_letter;
    QColor m_color;
};

} // namespace tavolune
