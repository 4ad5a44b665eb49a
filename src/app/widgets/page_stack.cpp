/*
 * Keeps the base page at index 0 and pushed pages above it, each paired with a promise whose
 * future push returns. pop shows the page below, returns focus to where it was before the push and
 * resolves the promise; the destructor resolves all pending ones with an invalid QVariant.
 */
#include "app/widgets/page_stack.h"

#include "app/widgets/focus_return.h"

#include <QKeyEvent>

namespace tavolune {

PageStack::PageStack(QWidget *parent)
    : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("pageStack"));
}

PageStack::~PageStack()
{
    // Whoever waits on a page learns that it went away with the window.
    for (Entry &entry : m_pages)
        entry.promise.resolve(QVariant());
}

void PageStack::setBasePage(QWidget *page)
{
    if (m_base) {
        removeWidget(m_base);
        m_base->deleteLater();
    }
    m_base = page;
    insertWidget(0, page);
    if (m_pages.isEmpty())
        setCurrentWidget(page);
}

QFuture<QVariant> PageStack::push(QWidget *page)
{
    Promise<QVariant> promise;
    // Recorded before the page takes focus, so returnFocusFrom in pop can go back to the widget
    // that had it.
    rememberFocusOrigin(page);
    m_pages.append({page, promise});
    addWidget(page);
    setCurrentWidget(page);
    page->setFocus();
    emit depthChanged(depth());
    return promise.future();
}

void PageStack::pop(const QVariant &result)
{
    if (m_pages.isEmpty())
        return;
    Entry entry = m_pages.takeLast();
    removeWidget(entry.page);
    // Hidden at once, since deleteLater leaves the page alive until the event loop runs.
    entry.page->hide();
    entry.page->deleteLater();
    setCurrentWidget(m_pages.isEmpty() ? m_base : m_pages.last().page);
    returnFocusFrom(entry.page);
    entry.promise.resolve(result);
    emit depthChanged(depth());
}

void PageStack::popAll()
{
    while (!m_pages.isEmpty())
        pop();
}

QWidget *PageStack::topPage() const
{
    return m_pages.isEmpty() ? m_base : m_pages.last().page;
}

void PageStack::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !m_pages.isEmpty()) {
        pop();
        return;
    }
    QStackedWidget::keyPressEvent(event);
}

PageStack *PageStack::of(const QWidget *widget)
{
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *stack = qobject_cast<PageStack *>(w))
            return stack;
    }
    return nullptr;
}

} // namespace tavolune
