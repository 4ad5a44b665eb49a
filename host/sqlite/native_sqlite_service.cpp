#include "sqlite/native_sqlite_service.h"

#include "core/logging.h"
#include "sqlite/sqlite_connection.h"

#include <QDir>
#include <QFileInfo>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tavolune::host {

namespace {

using Job = std::function<void(SqlExecutor *)>;

// What the worker thread and the handle share; the thread keeps it alive until it ends.
struct WorkerState
{
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stopping = false;
    SqliteConnection connection;

    void post(Job job)
    {
        {
            std::lock_guard lock(mutex);
            jobs.push_back(std::move(job));
        }
        wake.notify_one();
    }

    static void loop(std::shared_ptr<WorkerState> state)
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(state->mutex);
                state->wake.wait(lock, [&] { return state->stopping || !state->jobs.empty(); });
                if (state->jobs.empty())
                    break; // stopping, and every submitted job has run
                job = std::move(state->jobs.front());
                state->jobs.pop_front();
            }
            job(state->connection.isOpen() ? &state->connection : nullptr);
        }
        state->connection.close();
    }
};

class NativeSqlDatabase final : public SqlDatabase
{
public:
    explicit NativeSqlDatabase(QString path)
        : m_path(std::move(path))
        , m_state(std::make_shared<WorkerState>())
        , m_thread(&WorkerState::loop, m_state)
    {}

    ~NativeSqlDatabase() override
    {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->stopping = true;
        }
        m_state->wake.notify_one();
        // The last reference may go away inside a job on the worker itself: it cannot wait for
        // its own end there, and the loop needs nothing from this object.
        if (std::this_thread::get_id() == m_thread.get_id())
            m_thread.detach();
        else
            m_thread.join();
    }

    QString path() const override { return m_path; }

    QFuture<void> close() override
    {
        return run([state = m_state.get()](SqlExecutor &) { state->connection.close(); });
    }

    // Runs on the worker thread: the connection itself, for the opener.
    SqliteConnection &connection() { return m_state->connection; }
    void post(Job job) { m_state->post(std::move(job)); }

protected:
    void submit(Job job) override { m_state->post(std::move(job)); }

private:
    QString m_path;
    std::shared_ptr<WorkerState> m_state;
    std::thread m_thread;
};

int userVersion(SqlExecutor &executor)
{
    const QList<RowMap> rows = executor.query(QStringLiteral("PRAGMA user_version"));
    return rows.isEmpty() ? 0 : rows.first().values().value(0).toInt();
}

// Readers never block the writer, so the program keeps reading while tavolune-tool imports.
// synchronous=NORMAL is what the write-ahead log is meant to run with: a commit survives a crash
// of the application (only a power cut may lose the latest commits, never the file's integrity).
// The switch is made only on a file the open has accepted: a refused file keeps its own header.
void useWriteAheadLog(SqliteConnection &connection, const QString &path)
{
    try {
        const QList<RowMap> rows = connection.query(QStringLiteral("PRAGMA journal_mode = WAL"));
        const QString mode = rows.isEmpty() ? QString() : rows.first().values().value(0).toString();
        if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
            qCInfo(lcSqlite) << "journal mode stays" << mode << "for" << path;
            return;
        }
        connection.execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
    } catch (const SqlError &error) {
        // The rollback journal serves as well, one reader or writer at a time.
        qCWarning(lcSqlite) << "keeping the rollback journal:" << error.what();
    }
}

void openOnWorker(NativeSqlDatabase &database, int version, int busyTimeoutMs,
                  const SqlOpenCallbacks &callbacks)
{
    SqliteConnection &connection = database.connection();
    connection.open(database.path(), busyTimeoutMs);
    try {
        if (callbacks.onConfigure)
            callbacks.onConfigure(connection);
        {
            // The first read of the file: one that is not a database fails here, unwritten.
            SqlTransaction transaction(connection);
            const int current = userVersion(connection);
            if (callbacks.onInspect)
                callbacks.onInspect(connection, current);
            if (current < version) {
                if (current == 0) {
                    if (callbacks.onCreate)
                        callbacks.onCreate(connection, version);
                } else if (callbacks.onUpgrade) {
                    callbacks.onUpgrade(connection, current, version);
                }
                // PRAGMA takes no bound argument; the version is the program's own integer.
                connection.execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
            }
            // A newer file is left at its own version; onInspect decides whether to go on.
            if (callbacks.onOpened)
                callbacks.onOpened(connection);
            transaction.commit();
        }
        useWriteAheadLog(connection, database.path());
    } catch (...) {
        connection.close();
        throw;
    }
}

} // namespace

NativeSqliteService::NativeSqliteService(QString databasesPath,
                                         std::chrono::milliseconds busyTimeout)
    : m_databasesPath(std::move(databasesPath))
    , m_busyTimeout(busyTimeout)
{}

QFuture<std::shared_ptr<SqlDatabase>>
NativeSqliteService::openDatabase(const QString &path, int version, SqlOpenCallbacks callbacks)
{
    Promise<std::shared_ptr<SqlDatabase>> promise;
    QFuture<std::shared_ptr<SqlDatabase>> future = promise.future();

    auto database = std::make_shared<NativeSqlDatabase>(path);
    NativeSqlDatabase *raw = database.get();
    const int busyTimeoutMs = int(m_busyTimeout.count());
    raw->post([promise, database = std::move(database), version, busyTimeoutMs,
               callbacks = std::move(callbacks)](SqlExecutor *) mutable {
        try {
            const QString folder = QFileInfo(database->path()).absolutePath();
            if (!QDir().mkpath(folder))
                throw SqlError(QStringLiteral("cannot create the folder %1").arg(folder));
            openOnWorker(*database, version, busyTimeoutMs, callbacks);
            promise.resolve(std::shared_ptr<SqlDatabase>(database));
        } catch (...) {
            qCWarning(lcSqlite) << "open failed:" << database->path();
            promise.reject(std::current_exception());
        }
        database.reset(); // may end the worker; nothing below touches it
    });
    return future;
}

} // namespace tavolune::host
