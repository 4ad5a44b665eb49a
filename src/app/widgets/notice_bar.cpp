#include "app/widgets/notice_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace tavolune {

NoticeBar::NoticeBar(QWidget *host, std::chrono::milliseconds duration)
    : QWidget(host)
    , m_label(new QLabel(this))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("noticeBar"));
    setProperty("tavRole", QStringLiteral("notice"));
    setAttribute(Qt::WA_StyledBackground);
    m_label->setWordWrap(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(m_label);
    m_timer->setSingleShot(true);
    m_timer->setInterval(duration);
    connect(m_timer, &QTimer::timeout, this, &QWidget::hide);
    host->installEventFilter(this);
    hide();
}

void NoticeBar::showNotice(const QString &text)
{
    m_label->setText(text);
    place();
    show();
    raise();
    m_timer->start();
}

QString NoticeBar::text() const
{
    return isVisible() ? m_label->text() : QString();
}

std::chrono::milliseconds NoticeBar::duration() const
{
    return m_timer->intervalAsDuration();
}

NoticeBar *NoticeBar::of(const QWidget *from)
{
    for (const QWidget *widget = from; widget; widget = widget->parentWidget()) {
        if (auto *bar = widget->findChild<NoticeBar *>(QString(), Qt::FindDirectChildrenOnly))
            return bar;
    }
    return nullptr;
}

bool NoticeBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize && isVisible())
        place();
    return QWidget::eventFilter(watched, event);
}

void NoticeBar::place()
{
    const QWidget *host = parentWidget();
    const int width = qMin(560, host->width() - 32);
    m_label->setFixedWidth(width - 32);
    adjustSize();
    resize(width, sizeHint().height());
    move((host->width() - width) / 2, host->height() - height() - 20);
}

void showNotice(const QWidget *from, const QString &text)
{
    if (NoticeBar *bar = NoticeBar::of(from))
        bar->showNotice(text);
}

} // namespace tavolune
