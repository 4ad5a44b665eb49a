#pragma once

#include <QWidget>

class QLabel;
class QVariantAnimation;

namespace tavolune {

class AxesView;

// The waiting view laid over the whole shell while a project is created or a project file is
// opened: the growing axes, over and over, and one line of message.
class ProjectCreationView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectCreationView)

public:
    static constexpr int kLoopMs = 1800;

    explicit ProjectCreationView(const QString &message, QWidget *parent = nullptr);

    void setMessage(const QString &message);
    QString message() const;
    AxesView *axesView() const { return m_axes; }
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    AxesView *m_axes;
    QLabel *m_message;
    QVariantAnimation *m_loop;
};

} // namespace tavolune
