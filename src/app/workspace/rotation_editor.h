#pragma once

#include "app/theme/tavol_theme.h"

#include <QFrame>

class QLabel;
class QLineEdit;
class QSlider;

namespace tavolune {

class WorkspaceState;

// The selected support's rotation: a field (Enter stores the typed angle) and a slider in steps
// of 5° whose drag previews the angle in the drawing and stores it once, at the end, as one undo
// step.
class RotationEditor final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RotationEditor)

public:
    static constexpr int kStepDeg = 5;

    RotationEditor(WorkspaceState *state, const TavolTheme &theme, QWidget *parent = nullptr);

    // Shows the support's rotation; a field the user is typing in keeps its text until the
    // support or its rotation changes, and a slider being dragged is left alone.
    void showSupport(const QString &supportId, double rotationDeg);

    QLineEdit *field() const { return m_field; }
    QSlider *slider() const { return m_slider; }
    QLabel *valueText() const { return m_value; }

private:
    void saveTyped();
    void sliderMoved(int position);
    void sliderReleased();

    WorkspaceState *m_state;
    QLineEdit *m_field;
    QSlider *m_slider;
    QLabel *m_value;
    QString m_supportId;
    double m_shownRotation = 0;
    bool m_syncing = false;
};

} // namespace tavolune
