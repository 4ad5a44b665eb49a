#include "core/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavolune {

FileWriteError::FileWriteError(const QString &path, const QString &reason)
    : std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, reason).toStdString())
    , m_path(path)
    , m_reason(reason)
{}

namespace {

// QSaveFile reports a failed flush as "Unknown error" and still renames on some paths: the
// calls below are made one by one so that each failure keeps the system's own reason.
[[noreturn]] void fail(const QString &path, int error)
{
    throw FileWriteError(path, qt_error_string(error));
}

// Closes and removes the temporary file unless it was renamed into place.
class TemporaryFile final
{
public:
    // shown: the path as the caller gave it, for the messages.
    TemporaryFile(const QString &target, const QString &shown)
        : m_target(shown)
    {
        const QFileInfo info(target);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString name
                = QStringLiteral(".%1.%2.tmp")
                      .arg(info.fileName())
                      .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
            m_path = QFile::encodeName(info.dir().filePath(name));
            // Created with 0666 less the umask, as a plain new file would be.
            m_fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd >= 0 || errno != EEXIST)
                break;
        }
        if (m_fd < 0)
            fail(shown, errno);
    }
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_renamed)
            ::unlink(m_path.constData());
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    void write(QByteArrayView bytes)
    {
        const char *data = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t written = ::write(m_fd, data, size_t(left));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                fail(m_target, errno);
            }
            if (written == 0)
                fail(m_target, EIO);
            data += written;
            left -= written;
        }
    }

    void keepModeOf(const struct stat &existing)
    {
        if (::fchmod(m_fd, existing.st_mode & 07777) != 0)
            fail(m_target, errno);
    }

    // The data reaches the disk before the name does: a crash right after the rename never
    // leaves an empty file under the user's name.
    void syncAndClose()
    {
        if (::fsync(m_fd) != 0)
            fail(m_target, errno);
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            fail(m_target, errno);
    }

    void renameOver(const QByteArray &target)
    {
        if (::rename(m_path.constData(), target.constData()) != 0)
            fail(m_target, errno);
        m_renamed = true;
    }

private:
    QString m_target;
    QByteArray m_path;
    int m_fd = -1;
    bool m_renamed = false;
};

void syncFolderOf(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // The new name is in place already; a folder that cannot be synced changes nothing for it.
    (void)::fsync(fd);
    ::close(fd);
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// The kernel's protected_symlinks rule: in a folder that anyone may write to and whose sticky bit
// keeps each user's entries their own (/tmp), a link is followed only when it is the follower's
// or the folder owner's. Elsewhere only those who may write to the folder could have placed it.
bool mayFollow(const struct stat &link, const QByteArray &linkPath)
{
    struct stat folder
    {};
    if (::stat(folderOf(linkPath).constData(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// The file the write replaces: path itself, or, along a chain of links, the last name the chain
// reaches (a dangling link names a file still to be created). Following a link in user space
// takes the kernel's own protection out of play, so its rule is applied here at every link;
// a link it would not follow refuses the write before anything is created.
QByteArray followableTarget(const QString &path)
{
    QByteArray current = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    // The kernel's own limit on links followed in one lookup.
    constexpr int kMaxLinks = 40;
    for (int followed = 0; followed <= kMaxLinks; ++followed) {
        struct stat entry
        {};
        // A name that cannot be examined is left to the steps that use it: they give the reason.
        if (::lstat(current.constData(), &entry) != 0 || !S_ISLNK(entry.st_mode))
            return current;
        if (!mayFollow(entry, current))
            throw FileWriteError(path, QStringLiteral("the link belongs to another user of this "
                                                      "shared folder; it was not followed"));
        QByteArray destination(qsizetype(entry.st_size > 0 ? entry.st_size : 4096) + 1, '\0');
        const ssize_t length
            = ::readlink(current.constData(), destination.data(), size_t(destination.size()));
        if (length < 0)
            fail(path, errno);
        if (length >= destination.size())
            fail(path, ENAMETOOLONG); // the link changed while it was read
        destination.truncate(length);
        current = destination.startsWith('/') ? destination : folderOf(current) + '/' + destination;
    }
    fail(path, ELOOP);
}

} // namespace

void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    const QByteArray encoded = followableTarget(path);
    const QString target = QFile::decodeName(encoded);

    struct stat existing
    {};
    const bool exists = ::stat(encoded.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        fail(path, EISDIR);

    TemporaryFile file(target, path);
    if (exists)
        file.keepModeOf(existing);
    file.write(bytes);
    file.syncAndClose();
    file.renameOver(encoded);
    syncFolderOf(target);
}

} // namespace tavolune

namespace tavolune {

struct AtomicFileWriter::State
{
    QString path;
    QByteArray encoded;
    TemporaryFile file;
    // Small pieces are gathered so that the system sees few, large writes.
    QByteArray pending;
    bool committed = false;

    State(const QString &shown, const QByteArray &target)
        : path(shown)
        , encoded(target)
        , file(QFile::decodeName(target), shown)
    {}
};

namespace {

constexpr qsizetype kWriteBlock = 1 << 16;

} // namespace

AtomicFileWriter::AtomicFileWriter(const QString &path)
{
    const QByteArray encoded = followableTarget(path);
    struct stat existing
    {};
    const bool exists = ::stat(encoded.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        fail(path, EISDIR);
    m_state = std::make_unique<State>(path, encoded);
    if (exists)
        m_state->file.keepModeOf(existing);
    m_state->pending.reserve(kWriteBlock);
}

AtomicFileWriter::~AtomicFileWriter() = default;

void AtomicFileWriter::write(QByteArrayView bytes)
{
    if (m_state->committed)
        throw FileWriteError(m_state->path, QStringLiteral("the file is already written"));
    if (m_state->pending.size() + bytes.size() <= kWriteBlock) {
        m_state->pending.append(bytes);
        return;
    }
    m_state->file.write(m_state->pending);
    m_state->pending.resize(0);
    if (bytes.size() >= kWriteBlock)
        m_state->file.write(bytes);
    else
        m_state->pending.append(bytes);
}

void AtomicFileWriter::commit()
{
    if (m_state->committed)
        return;
    m_state->file.write(m_state->pending);
    m_state->pending.resize(0);
    m_state->file.syncAndClose();
    m_state->file.renameOver(m_state->encoded);
    m_state->committed = true;
    syncFolderOf(QFile::decodeName(m_state->encoded));
}

} // namespace tavolune
