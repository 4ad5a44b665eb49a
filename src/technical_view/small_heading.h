#pragma once

#include <QLabel>

namespace tavolune {

// The small, widely spaced section heading of the workspace panels.
class SmallHeading final : public QLabel
{
    Q_OBJECT

public:
    explicit SmallHeading(const QString &text, QWidget *parent = nullptr);
};

} // namespace tavolune
