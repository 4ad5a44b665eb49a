#include "tests/app/app_fixture.h"

#include "app/root/root_state.h"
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
    // The root closes its store as it goes. Jobs run in order on the database thread, so once a
    // job queued after that close has finished, the file is closed and the folder can go.
    const std::shared_ptr<LocalStore> store = m_app ? m_app->state().store() : nullptr;
    m_window.reset();
    if (store) {
        const QFuture<void> after = store->close();
        if (!QTest::qWaitFor([&] { return after.isFinished(); }, 5000))
            qWarning("The store did not close within five seconds");
    } else {
        QTest::qWait(10); // an open still under way: give it a moment
    }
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
