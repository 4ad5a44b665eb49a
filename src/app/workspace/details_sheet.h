#pragma once

#include "app/theme/tavol_theme.h"

#include <QWidget>

class QVariantAnimation;

namespace tavolune {

class Inspector;
class WorkspaceState;

// The inspector in a modal sheet that rises from the bottom of the page, for narrow windows. A
// click on the shade above it or Escape closes it; while it is open nothing behind it reacts.
class DetailsSheet final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DetailsSheet)

public:
    static constexpr double kHeightShare = 0.82;
    static constexpr int kSlideMs = 250;

    // Covers host; deletes itself once closed.
    DetailsSheet(WorkspaceState *state, const TavolTheme &theme, QWidget *host);

    Inspector *inspector() const { return m_inspector; }
    QWidget *panel() const { return m_panel; }
    void open();
    // Slides down, then goes away; closed() is sent at once.
    void dismiss();
    bool isClosing() const { return m_closing; }

signals:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void place();

    QWidget *m_panel;
    Inspector *m_inspector;
    QVariantAnimation *m_slide;
    bool m_closing = false;
};

} // namespace tavolune
