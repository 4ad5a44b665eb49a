#pragma once

#include <memory>

namespace tavolune {

class FileChooserService;
class PrintShareService;
class SqliteService;

// The platform services the host registered at start, in the order file chooser, print & share,
// SQLite. The application reaches the platform through these alone.
class PlatformRegistry final
{
public:
    static PlatformRegistry &instance();

    void registerFileChooser(std::shared_ptr<FileChooserService> service);
    void registerPrintShare(std::shared_ptr<PrintShareService> service);
    void registerSqlite(std::shared_ptr<SqliteService> service);

    // Null until registered.
    std::shared_ptr<FileChooserService> fileChooser() const { return m_fileChooser; }
    std::shared_ptr<PrintShareService> printShare() const { return m_printShare; }
    std::shared_ptr<SqliteService> sqlite() const { return m_sqlite; }

    // Drops every service (tests, and the host at exit).
    void clear();

private:
    PlatformRegistry() = default;

    std::shared_ptr<FileChooserService> m_fileChooser;
    std::shared_ptr<PrintShareService> m_printShare;
    std::shared_ptr<SqliteService> m_sqlite;
};

} // namespace tavolune
