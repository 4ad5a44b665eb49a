#pragma once

#include <QToolButton>

namespace tavolune {

// One choice of a segmented selector or of the title bar's section buttons (see markAsChoice).
class ChoiceChip final : public QToolButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChoiceChip)

public:
    explicit ChoiceChip(QWidget *parent = nullptr);

protected:
    void nextCheckState() override {}
};

} // namespace tavolune
