/*
 * Implements the shared test helpers: a temporary databases folder wired to the real SQLite
 * service, fixture lookup and installation, a whole-file reader, and the environment for a program
 * that a test starts. Fixtures are always installed under the store's database file name.
 */
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>

namespace tavolune::testing {

// m_dir is declared before m_service, so the folder exists when the service is given its path.
TempDatabases::TempDatabases()
    : m_service(m_dir.path())
{}

QString TempDatabases::databasePath() const
{
    return QDir(m_dir.path()).filePath(LocalStore::kDatabaseFileName);
}

std::shared_ptr<LocalStore> TempDatabases::openStore()
{
    // Blocks until the open finishes and rethrows its error, through await.
    return await(LocalStore::open(m_service));
}

QString fixturePath(const QString &name)
{
    return QDir(QStringLiteral(TAVOLUNE_FIXTURES_DIR)).filePath(name);
}

void installFixture(const QString &fixtureName, const QString &folder)
{
    const QString target = QDir(folder).filePath(LocalStore::kDatabaseFileName);
    // QFile::copy does not overwrite, so any earlier database is removed first.
    QFile::remove(target);
    if (!QFile::copy(fixturePath(fixtureName), target))
        throw std::runtime_error("cannot copy fixture");
    // Owner read and write, whatever permissions the fixture file had.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives the same empty array as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QProcessEnvironment programEnvironment(const QTemporaryDir &home)
{
    QDir(home.path()).mkpath(QStringLiteral("run"));
    // Owner-only access, as the XDG base directory rules require of XDG_RUNTIME_DIR.
    QFile::setPermissions(home.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

} // namespace tavolune::testing
