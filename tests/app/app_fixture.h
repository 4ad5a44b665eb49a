#pragma once

#include "tests/support/test_support.h"

#include <QMainWindow>

#include <functional>
#include <memory>

namespace tavolune {
class SettingsSection;
class TavoluneApp;
} // namespace tavolune

namespace tavolune::testing {

// The real root in a window, on a temporary database folder.
class AppFixture
{
public:
    explicit AppFixture(QSize windowSize = QSize(1280, 860));

private:
    void ensureApp();

public:
    ~AppFixture();

    TempDatabases &databases() { return m_databases; }
    // Settings written before the application starts.
    void presetSettings(const QList<std::pair<QString, QString>> &settings);

    // Shows the window and waits for the shell; false when it did not come.
    bool start();
    // The application is made on first use, so that a test can prepare the data folder first.
    TavoluneApp &app();
    QMainWindow &window();

    // Goes to the settings section and gives it.
    SettingsSection *openSettings();
    // Lets queued work and the store's answers arrive.
    bool settle(const std::function<bool()> &done, int timeoutMs = 10000);

private:
    TempDatabases m_databases;
    std::unique_ptr<QMainWindow> m_window;
    TavoluneApp *m_app = nullptr;
};

} // namespace tavolune::testing
