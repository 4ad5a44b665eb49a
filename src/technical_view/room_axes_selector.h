#pragma once

#include "core/enums.h"
#include "l10n/strings.h"

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

class QCheckBox;
class QVariantAnimation;

namespace tavolune {

// "Bottom left" / "Bas gauche" …
QString originCornerName(OriginCorner corner, const Strings &strings);

// One corner choice of the selector; its colours move to the selected look over 160 ms.
class OriginCornerButton final : public QAbstractButton
{
    Q_OBJECT

public:
    OriginCornerButton(OriginCorner corner, const QString &text, QWidget *parent = nullptr);

    OriginCorner corner() const { return m_corner; }
    bool isSelectedCorner() const { return m_selected; }
    void setSelectedCorner(bool selected);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // The owner decides which corner is chosen; a click only reports it.
    void nextCheckState() override {}

private:
    OriginCorner m_corner;
    bool m_selected = false;
    double m_blend = 0; // 0: plain look, 1: selected look
    QVariantAnimation *m_animation;
};

// The chooser of a room's origin corner and of swapped X/Y axes. It keeps no value of its own:
// the owner holds the corner and the flag, sets them here, and hears every choice back.
class RoomAxesSelector final : public QWidget
{
    Q_OBJECT

public:
    // The titles come from the table, the corner names in its language.
    explicit RoomAxesSelector(const Strings &strings, QWidget *parent = nullptr);

    void setOriginCorner(OriginCorner corner);
    void setSwapXY(bool swapXY);
    OriginCorner originCorner() const { return m_corner; }
    bool swapXY() const { return m_swapXY; }

    OriginCornerButton *cornerButton(OriginCorner corner) const;
    QCheckBox *swapSwitch() const { return m_swapSwitch; }

signals:
    // Sent for a tap on any corner, the selected one included.
    void originChanged(tavolune::OriginCorner corner);
    void swapChanged(bool swapXY);

private:
    OriginCorner m_corner = OriginCorner::bottomLeft;
    bool m_swapXY = false;
    QList<OriginCornerButton *> m_buttons;
    QCheckBox *m_swapSwitch;
};

} // namespace tavolune
