#pragma once

#include <QScrollArea>

class QLabel;
class QVariantAnimation;

namespace tavolune {

// The shell's content: a scrolling column no wider than 1420, centred at the top. A new section
// cross-fades in over 260 ms while sliding up from 2.5 % of its height; the old one fades out.
class SectionView final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SectionView)

public:
    static constexpr int kMaxWidth = 1420;
    static constexpr int kTransitionMs = 260;

    explicit SectionView(QWidget *parent = nullptr);

    // Shows content in place of the current one; animated shows the transition.
    void setContent(QWidget *content, bool animated);
    QWidget *content() const { return m_content; }

private:
    QWidget *m_column;
    QWidget *m_content = nullptr;
    QLabel *m_outgoing = nullptr;
    QVariantAnimation *m_transition;
};

} // namespace tavolune
