#pragma once

#include "core/support_template.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace tavolune {

class Plate3DBox;

struct Template3DBoxColors
{
    QColor background, border;
};

// The board a 3D model is drawn on: the dark workshop board, or a light one on a light page, so
// the model does not stand out as a black hole in a light theme.
Template3DBoxColors template3DBoxColors(const QColor &page);

// A support template as a small shaded 3D model the user turns by dragging, with a header (title
// and reset button) and a hint below. The rotation survives edits of the same template and starts
// over for another one.
class Template3DPreview final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Template3DPreview)

public:
    static constexpr double kInitialAlpha = -0.56;
    static constexpr double kInitialBeta = 0.24;

    Template3DPreview(const SupportTemplate &supportTemplate, int boxHeight,
                      QWidget *parent = nullptr);

    void setTemplate(const SupportTemplate &supportTemplate);
    const SupportTemplate &supportTemplate() const { return m_template; }
    // The colour of the title and the hint (the theme's muted text).
    void setMutedColor(const QColor &color);
    void setBoxHeight(int height);

    double alpha() const { return m_alpha; }
    double beta() const { return m_beta; }
    // One drag movement of (dx, dy) pixels over the box.
    void dragBy(QPointF delta);
    void resetRotation();

    QWidget *drawingBox() const;
    // The board the model is drawn on: it follows the page's palette, light or dark.
    Template3DBoxColors boxColors() const;
    QToolButton *resetButton() const { return m_reset; }

signals:
    void rotationChanged();

private:
    SupportTemplate m_template;
    double m_alpha = kInitialAlpha;
    double m_beta = kInitialBeta;
    QLabel *m_title;
    QToolButton *m_reset;
    Plate3DBox *m_box;
    QLabel *m_hint;
};

} // namespace tavolune
