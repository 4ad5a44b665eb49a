#include "app/root/tavolune_app.h"

#include "app/root/start_screen.h"
#include "app/shell/app_shell.h"
#include "app/shell/projects/project_list_state.h"
#include "app/shell/projects/projects_controller.h"
#include "app/shell/projects/workspace_opener.h"
#include "app/theme/tavol_theme.h"
#include "app/widgets/fading_snapshot.h"
#include "app/widgets/notice_bar.h"
#include "app/widgets/page_stack.h"
#include "async/async.h"
#include "core/database/local_store.h"
#include "core/errors.h"
#include "core/logging.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QPropertyAnimation>
#include <QStackedLayout>
#include <QTranslator>

#include <utility>

namespace tavolune {

namespace {

Strings loadStrings(const QString &language)
{
    try {
        return Strings::load(language);
    } catch (const std::exception &error) {
        // Keys then show as themselves; the interface stays usable.
        qCWarning(lcApp) << "Text table" << language << "unusable:" << error.what();
        return Strings(language, {});
    }
}

} // namespace

TavoluneApp::TavoluneApp(StoreOpener opener, QWidget *parent)
    : QWidget(parent)
    , m_state(new RootState(std::move(opener), this))
    , m_qtTranslator(new QTranslator(this))
    , m_screens(new QStackedLayout(this))
    , m_start(nullptr)
    , m_pages(nullptr)
    , m_notice(nullptr)
{
    // The database opens on its own thread while the screens below are built; its answer comes
    // through the event loop, after this constructor. The host registers its services before it
    // makes the root.
    m_state->open();
    setObjectName(QStringLiteral("tavoluneApp"));
    setWindowTitle(QStringLiteral("Tavolune+"));
    // The look comes before the widgets: a style sheet set once they exist polishes them all a
    // second time.
    applyLanguage();
    applyTheme(false);
    m_pages = new PageStack(this);
    m_screens->addWidget(m_pages);
    m_notice = new NoticeBar(this);
    connect(m_state, &RootState::languageChanged, this, [this] {
        applyLanguage();
        refresh();
    });
    connect(m_state, &RootState::themeChanged, this, [this] {
        applyTheme(m_shell != nullptr);
        refresh();
    });
    connect(m_state, &RootState::opened, this, [this] {
        applyLanguage();
        applyTheme(false);
        refresh();
    });
    connect(m_state, &RootState::stateChanged, this, &TavoluneApp::refresh);
    connect(m_state, &RootState::unitChanged, this, &TavoluneApp::refresh);
    connect(m_state, &RootState::paletteChanged, this, &TavoluneApp::refresh);
    refresh();
}

TavoluneApp::~TavoluneApp()
{
    if (m_translatorInstalled)
        QCoreApplication::removeTranslator(m_qtTranslator);
}

ShellInputs TavoluneApp::shellInputs() const
{
    const Preferences &preferences = m_state->preferences();
    ShellInputs inputs;
    inputs.store = m_state->store();
    inputs.language = preferences.language;
    inputs.unit = preferences.unit;
    inputs.savingLanguage = m_state->savingLanguage();
    inputs.savingUnit = m_state->savingUnit();
    inputs.themeStyle = preferences.themeStyle;
    inputs.palette = preferences.palette;
    inputs.strings = m_strings;
    return inputs;
}

void TavoluneApp::applyLanguage()
{
    const QString language = m_state->preferences().language;
    if (language == m_strings.languageCode())
        return;
    m_strings = loadStrings(language);
    Strings::attach(this, m_strings);
    QLocale::setDefault(QLocale(language));
    setLocale(QLocale(language));
    // Qt's own dialogs and buttons speak French with the rest of the interface.
    if (m_translatorInstalled) {
        QCoreApplication::removeTranslator(m_qtTranslator);
        m_translatorInstalled = false;
    }
    if (language == QLatin1String("fr")
        && m_qtTranslator->load(QLocale(QLocale::French), QStringLiteral("qtbase"),
                                QStringLiteral("_"),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        m_translatorInstalled = QCoreApplication::installTranslator(m_qtTranslator);
    }
}

void TavoluneApp::applyTheme(bool animated)
{
    const TavolThemeStyle style = m_state->preferences().themeStyle;
    // Setting the style sheet re-polishes every widget: only do it for a real change.
    if (m_appliedTheme == style && qApp->styleSheet() == m_appliedSheet)
        return;
    const TavolTheme theme = TavolTheme::forStyle(style);
    // The old look fades out over the new one.
    if (animated && isVisible())
        FadingSnapshot::cover(this, rect(), kThemeFadeMs);
    // Application-wide, so that dialogs and menus opened as windows follow the theme too.
    QApplication::setPalette(theme.palette());
    m_appliedSheet = theme.styleSheet();
    qApp->setStyleSheet(m_appliedSheet);
    m_appliedTheme = style;
}

void TavoluneApp::connectShell()
{
    // The state already restored the previous value when a write fails; the failure only goes
    // to the log.
    const auto report = [this](QFuture<void> change, const char *what) {
        onResultReady(
            change, this, [] {},
            [what](std::exception_ptr error) {
                qCWarning(lcApp).noquote()
                    << "Could not store the" << what << "choice:" << errorMessage(error);
            });
    };
    connect(m_shell, &AppShell::languageChangeRequested, this,
            [this, report](const QString &language) {
                report(m_state->changeLanguage(language), "language");
            });
    connect(m_shell, &AppShell::measureUnitChangeRequested, this, [this, report](MeasureUnit unit) {
        report(m_state->changeMeasureUnit(unit), "measure unit");
    });
    connect(m_shell, &AppShell::themeChangeRequested, this, [this, report](TavolThemeStyle style) {
        report(m_state->changeTheme(style), "theme");
    });
    connect(m_shell, &AppShell::paletteChangeRequested, this,
            [this, report](const SurfacePalette &palette) {
                report(m_state->changePalette(palette), "palette");
            });
}

StartScreen *TavoluneApp::startScreen()
{
    if (!m_start) {
        m_start = new StartScreen(this);
        m_screens->insertWidget(0, m_start);
        connect(m_start, &StartScreen::retryRequested, m_state, &RootState::open);
    }
    return m_start;
}

void TavoluneApp::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown before the store answered: the loading screen is needed after all.
    if (!m_state->store() && !m_start)
        refresh();
}

void TavoluneApp::refresh()
{
    if (!m_state->store()) {
        // A start usually has its store before the window shows (the window waits for its
        // placement, kept in the store): the loading screen is only built when it can be seen.
        if (!m_start && !m_state->openFailed() && !isVisible())
            return;
        StartScreen *start = startScreen();
        start->showState(m_state->openFailed(), m_strings, m_state->openError());
        m_screens->setCurrentWidget(start);
        return;
    }
    const ShellInputs inputs = shellInputs();
    if (!m_shell) {
        // Before the window first shows, its layout has not sized the pages yet (a child starts
        // 100 pixels wide): the shell would be built narrow, then again wide at the first resize.
        const int width = m_pages->isVisible() ? m_pages->width() : window()->width();
        m_shell = new AppShell(inputs, width);
        connectShell();
        m_pages->setBasePage(m_shell);
        m_screens->setCurrentWidget(m_pages);
        emit shellShown();
        importPendingFiles();
        keepWorkspaceReady(*m_pages, inputs);
        return;
    }
    m_shell->setInputs(inputs);
    keepWorkspaceReady(*m_pages, inputs);
}

void TavoluneApp::openProjectFiles(const QStringList &files)
{
    m_pendingFiles.append(files);
    if (m_shell)
        importPendingFiles();
}

void TavoluneApp::importPendingFiles()
{
    if (!m_shell || m_pendingFiles.isEmpty())
        return;
    m_shell->projects()->state()->importProjectFiles(std::exchange(m_pendingFiles, {}));
}

} // namespace tavolune
