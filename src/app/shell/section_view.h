#pragma once

#include "app/widgets/fading_snapshot.h"

#include <QPointer>
#include <QScrollArea>

class QVariantAnimation;

namespace tavolune {

// The shell's content: a scrolling column no wider than 1420, centred at the top. A new section
// slides up from 2.5 % of its height over 260 ms while a picture of the old one fades out over
// it.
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
    // The picture of the old section while it fades out, else null.
    FadingSnapshot *outgoing() const { return m_outgoing; }

private:
    QWidget *m_column;
    QWidget *m_content = nullptr;
    QPointer<FadingSnapshot> m_outgoing;
    QVariantAnimation *m_transition;
};

} // namespace tavolune
