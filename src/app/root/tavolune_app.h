#pragma once

#include "app/root/root_state.h"
#include "l10n/strings.h"

#include <QWidget>

#include <optional>

class QStackedLayout;
class QTranslator;

namespace tavolune {

class AppShell;
class NoticeBar;
class PageStack;
class StartScreen;
struct ShellInputs;

// The root of the interface: shows the start screen while the store opens (or its error with a
// retry), then the home shell with the preferences in force. It applies the theme and the
// language to the whole interface, Qt's own texts included, and owns the notice bar and the page
// stack that every screen below it uses.
class TavoluneApp final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TavoluneApp)

public:
    explicit TavoluneApp(StoreOpener opener = {}, QWidget *parent = nullptr);
    ~TavoluneApp() override;

    RootState &state() { return *m_state; }
    const Strings &strings() const { return m_strings; }
    AppShell *shell() const { return m_shell; }
    PageStack *pageStack() const { return m_pages; }
    // The loading or error screen; made on first use.
    StartScreen *startScreen();
    NoticeBar *noticeBar() const { return m_notice; }

    ShellInputs shellInputs() const;

    // Project files the desktop asked to open (command line, a later start): imported one after
    // the other as "Open a project" does, once the shell shows; the first one is opened.
    void openProjectFiles(const QStringList &files);
    QStringList pendingProjectFiles() const { return m_pendingFiles; }

    // Theme changes cross-fade over this many milliseconds.
    static constexpr int kThemeFadeMs = 200;

signals:
    // The shell was shown for the first time (the start is over).
    void shellShown();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyLanguage();
    void applyTheme(bool animated);
    void refresh();
    void connectShell();

    void importPendingFiles();

    QStringList m_pendingFiles;
    RootState *m_state;
    Strings m_strings;
    QTranslator *m_qtTranslator;
    bool m_translatorInstalled = false;
    std::optional<TavolThemeStyle> m_appliedTheme;
    QString m_appliedSheet;
    QStackedLayout *m_screens;
    StartScreen *m_start;
    PageStack *m_pages;
    AppShell *m_shell = nullptr;
    NoticeBar *m_notice;
};

} // namespace tavolune
