#include "tests/app/app_fixture.h"

#include "app/root/tavolune_app.h"
#include "app/shell/app_shell.h"
#include "app/shell/section_view.h"
#include "app/shell/settings_section.h"
#include "core/database/local_store.h"
#include "entry/app_entry.h"

#include <QTest>

namespace tavolune::testing {

AppFixture::AppFixture(QSize windowSize)
    : m_window(std::make_unique<QMainWindow>())
{
    m_window->resize(windowSize);
}

void AppFixture::ensureApp()
{
    if (m_app)
        return;
    TempDatabases *databases = &m_databases;
    m_app = new TavoluneApp([databases] { return LocalStore::open(databases->service()); });
    m_window->setCentralWidget(m_app);
}

TavoluneApp &AppFixture::app()
{
    ensureApp();
    return *m_app;
}

QMainWindow &AppFixture::window()
{
    ensureApp();
    return *m_window;
}

AppFixture::~AppFixture()
{
    m_window.reset();
    // Let the store's close reach the database thread before the folder goes.
    QTest::qWait(10);
}

void AppFixture::presetSettings(const QList<std::pair<QString, QString>> &settings)
{
    auto store = m_databases.openStore();
    for (const auto &[key, value] : settings)
        await(store->setSetting(key, value));
    await(store->close());
}

bool AppFixture::start()
{
    ensureApp();
    m_window->show();
    return settle([this] { return m_app->shell() != nullptr; });
}

SettingsSection *AppFixture::openSettings()
{
    AppShell *shell = m_app->shell();
    if (!shell)
        return nullptr;
    shell->setSection(2);
    return qobject_cast<SettingsSection *>(shell->currentSection());
}

bool AppFixture::settle(const std::function<bool()> &done, int timeoutMs)
{
    return QTest::qWaitFor(done, timeoutMs);
}

} // namespace tavolune::testing
