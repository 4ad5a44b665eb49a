#pragma once

#include "app/widgets/icons.h"

#include <QWidget>

class QLabel;

namespace tavolune {

struct ShellInputs;

// The top of a section: the large heading in the wide layout; in the narrow one a row with the
// section icon and a title of size 21. Actions can be added at the right.
class SectionHeading final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SectionHeading)

public:
    SectionHeading(IconKind icon, bool wide, QWidget *parent = nullptr);

    void setText(const QString &text, const ShellInputs &inputs);
    void addAction(QWidget *action);

private:
    IconKind m_iconKind;
    bool m_wide;
    QLabel *m_icon = nullptr;
    QLabel *m_text;
};

} // namespace tavolune
