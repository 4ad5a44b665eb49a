#include "app/widgets/notice_bar.h"

#include "app/widgets/accessible_roles.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace tavolune {

NoticeBar::NoticeBar(QWidget *host, std::chrono::milliseconds duration)
    : QWidget(host)
    , m_label(new QLabel(this))
    , m_action(new QPushButton(this))
    , m_timer(new QTimer(this))
    , m_duration(duration)
{
    setObjectName(QStringLiteral("noticeBar"));
    setProperty("tavRole", QStringLiteral("notice"));
    setAttribute(Qt::WA_StyledBackground);
    m_label->setWordWrap(true);
    // File names are shown as written, never read as markup.
    m_label->setTextFormat(Qt::PlainText);
    markAsAlert(m_label);
    m_action->setObjectName(QStringLiteral("noticeAction"));
    m_action->setProperty("tavRole", QStringLiteral("noticeAction"));
    m_action->hide();
    m_action->installEventFilter(this);
    connect(m_action, &QPushButton::clicked, this, [this] {
        const std::function<void()> action = m_onAction;
        hide();
        if (action)
            action();
    });
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_action, 0, Qt::AlignVCenter);
    m_timer->setSingleShot(true);
    m_timer->setInterval(duration);
    connect(m_timer, &QTimer::timeout, this, &NoticeBar::hideUnlessHeld);
    host->installEventFilter(this);
    hide();
}

void NoticeBar::showNotice(const QString &text)
{
    showNotice(text, QString(), {});
}

void NoticeBar::showNotice(const QString &text, const QString &actionText,
                           std::function<void()> action)
{
    // A path is long and has no spaces: it may break after each folder rather than be cut off.
    // What is read aloud and what text() gives stay the plain text.
    QString shown = text;
    shown.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    m_label->setText(shown);
    m_label->setAccessibleName(text);
    m_onAction = std::move(action);
    const bool offers = !actionText.isEmpty() && m_onAction;
    m_action->setText(actionText);
    m_action->setAccessibleName(actionText);
    m_action->setVisible(offers);
    place();
    show();
    raise();
    // A list (the files of a batch that were refused, say) is read line by line: each line
    // beyond the first adds a stay, on top of the longer stay a button gets.
    const int lines = int(text.count(QLatin1Char('\n')));
    m_timer->setInterval(offers || lines > 0 ? m_duration * (kActionStayFactor + lines)
                                             : m_duration);
    m_timer->start();
    announce();
}

QString NoticeBar::text() const
{
    return isVisible() ? m_label->accessibleName() : QString();
}

QString NoticeBar::actionText() const
{
    return isVisible() && !m_action->isHidden() ? m_action->text() : QString();
}

void NoticeBar::announce()
{
    // The notice appears where the user is not looking; a screen reader must say it unasked.
    QAccessibleEvent event(m_label, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

void NoticeBar::hideUnlessHeld()
{
    // Someone reading it or about to press its button keeps it; leaving lets it go.
    if (underMouse() || m_action->hasFocus()) {
        m_timer->start();
        return;
    }
    hide();
}

void NoticeBar::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (isVisible() && !m_timer->isActive())
        m_timer->start();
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
    if (watched == m_action && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        hide();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void NoticeBar::place()
{
    const QWidget *host = parentWidget();
    // Asked before the bar is shown: whether the button is meant to be there, not drawn yet.
    const bool offers = !m_action->isHidden();
    const int width = qMin(offers ? 720 : 560, host->width() - 32);
    const int buttonRoom = offers ? m_action->sizeHint().width() + 12 : 0;
    m_label->setFixedWidth(qMax(80, width - 32 - buttonRoom));
    adjustSize();
    resize(width, sizeHint().height());
    move((host->width() - width) / 2, host->height() - height() - 20);
}

void showNotice(const QWidget *from, const QString &text)
{
    if (NoticeBar *bar = NoticeBar::of(from))
        bar->showNotice(text);
}

void showSavedNotice(const QWidget *from, const QString &what, const QString &path,
                     const QString &openFolderText)
{
    if (NoticeBar *bar = NoticeBar::of(from)) {
        bar->showNotice(what + QLatin1Char(' ') + path, openFolderText,
                        [path] { openContainingFolder(path); });
    }
}

bool openContainingFolder(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace tavolune
