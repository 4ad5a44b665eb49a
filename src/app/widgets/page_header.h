#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace tavolune {

// The title bar of a page pushed over the shell: the back control and the page title. Back
// closes the page in the page stack that holds it.
class PageHeader final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageHeader)

public:
    PageHeader(const QString &title, const QString &backTooltip, const QColor &iconColor,
               QWidget *parent = nullptr);

    QToolButton *backButton() const { return m_back; }

private:
    QToolButton *m_back;
};

} // namespace tavolune
