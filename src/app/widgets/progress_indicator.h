#pragma once

#include <QWidget>

class QVariantAnimation;

namespace tavolune {

// An indeterminate circular progress indicator; it turns only while visible.
class ProgressIndicator final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgressIndicator)

public:
    explicit ProgressIndicator(int side = 36, qreal strokeWidth = 4, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    qreal m_strokeWidth;
    QVariantAnimation *m_spin;
};

} // namespace tavolune
