#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace tavolune {

// One surface legend entry: a small square of the surface colour and its name.
class Legend final : public QWidget
{
    Q_OBJECT

public:
    // textColor: the theme's on-surface-variant colour, or on-surface where there is none.
    Legend(const QColor &color, const QString &text, const QColor &textColor,
           QWidget *parent = nullptr);

    void setColor(const QColor &color);
    void setText(const QString &text);
    QColor color() const { return m_color; }
    QString text() const { return m_text; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont textFont() const;

    QColor m_color;
    QString m_text;
    QColor m_textColor;
};

} // namespace tavolune
