#pragma once

#include "async/async.h"

#include <QFuture>
#include <QList>
#include <QStackedWidget>
#include <QVariant>

namespace tavolune {

// Pages pushed over a base page, each closed by its back control. A push answers, once the page
// is closed, with the value the page was closed with (an invalid QVariant for the back control).
class PageStack final : public QStackedWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageStack)

public:
    explicit PageStack(QWidget *parent = nullptr);
    ~PageStack() override;

    // Replaces the base page; pages above it stay.
    void setBasePage(QWidget *page);
    QWidget *basePage() const { return m_base; }

    QFuture<QVariant> push(QWidget *page);
    // Closes the top page with result; does nothing on the base page alone.
    void pop(const QVariant &result = QVariant());
    // Closes every pushed page.
    void popAll();
    int depth() const { return int(m_pages.size()); }
    QWidget *topPage() const;

    // The page stack that holds widget, or null.
    static PageStack *of(const QWidget *widget);

signals:
    void depthChanged(int depth);

protected:
    // Escape works as the back control of the top page.
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Entry
    {
        QWidget *page;
        Promise<QVariant> promise;
    };

    QWidget *m_base = nullptr;
    QList<Entry> m_pages;
};

} // namespace tavolune
