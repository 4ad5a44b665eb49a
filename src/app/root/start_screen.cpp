/*
 * Builds the screen shown before the shell: a vertically centred column with the mark, the name, a
 * subtitle, a progress indicator, a wrapped message and a retry button. showState switches between
 * loading, where the indicator shows and the button hides, and failed, where the reverse holds and
 * the message comes from failureText. A click on the button is only passed on as retryRequested;
 * the screen runs no retry itself. Each call replaces every text, so the screen can be shown again
 * after a retry or a language change.
 */
#include "app/root/start_screen.h"

#include "app/widgets/brand_mark.h"
#include "app/widgets/progress_indicator.h"
#include "app/widgets/ui_fonts.h"
#include "core/errors.h"
#include "l10n/strings.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavolune {

StartScreen::StartScreen(QWidget *parent)
    : QWidget(parent)
    , m_progress(new ProgressIndicator(34, 3, this))
    , m_message(new QLabel(this))
    , m_retry(new QPushButton(this))
{
    setObjectName(QStringLiteral("startScreen"));
    setProperty("tavRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);

    auto *name = new QLabel(QStringLiteral("Tavolune+"), this);
    setUiFont(name, 30, QFont::DemiBold, -1);
    auto *subtitle = new QLabel(QStringLiteral("BASE DESKTOP"), this);
    setUiFont(subtitle, 11, QFont::Normal, 2);
    setStyleRole(subtitle, "brandSubtitle");
    m_message->setObjectName(QStringLiteral("startMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    // A fixed width lets a long message wrap instead of being cut.
    m_message->setFixedWidth(420);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    setStyleRole(m_retry, "text");
    m_retry->setCursor(Qt::PointingHandCursor);
    // The click is re-emitted unchanged; whoever owns the screen connects it to the actual retry.
    connect(m_retry, &QPushButton::clicked, this, &StartScreen::retryRequested);

    auto *column = new QVBoxLayout(this);
    // The stretches above and below keep the whole column centred vertically at any window height.
    column->addStretch();
    column->addWidget(new BrandMark(62, this), 0, Qt::AlignHCenter);
    column->addSpacing(18);
    column->addWidget(name, 0, Qt::AlignHCenter);
    column->addSpacing(4);
    column->addWidget(subtitle, 0, Qt::AlignHCenter);
    column->addSpacing(28);
    column->addWidget(m_progress, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(m_message, 0, Qt::AlignHCenter);
    column->addSpacing(10);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch();
}

QString StartScreen::failureText(const Strings &strings, const std::exception_ptr &error)
{
    // The general error line always comes first. Only an error that carries a StorageError adds a
    // second line: that cause's text, with the path in native separators placed at its first
    // argument marker. Any other error gives the general line alone.
    QString text = strings(QStringLiteral("error"));
    if (const std::optional<StorageError> storage = storageErrorOf(error))
        text += QLatin1Char('\n')
                + strings(storageCauseKey(storage->cause()))
                      .arg(QDir::toNativeSeparators(storage->path()));
    return text;
}

void StartScreen::showState(bool failed, const Strings &strings, const std::exception_ptr &error)
{
    m_progress->setVisible(!failed);
    // A long path has no space to wrap at: a zero-width space after each separator gives it
    // places to break, and reads as nothing.
    QString text = failed ? failureText(strings, error) : strings(QStringLiteral("loading"));
    m_message->setText(text.replace(QLatin1Char('/'), QStringLiteral("/\u200B")));
    // A wrapped label's size hint guesses its width; at the fixed one it needs this height.
    m_message->setMinimumHeight(m_message->heightForWidth(m_message->width()));
    // The button text is set on every call, even while it is hidden, so it is already in the
    // current language when a failure shows it.
    m_retry->setText(strings(QStringLiteral("retry")));
    m_retry->setVisible(failed);
}

} // namespace tavolune
