#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace tavolune::testing {

// Small disks for the storage-failure tests, mounted inside a child process (runInLimitedChild)
// in a mount namespace of its own: nothing outside the child ever sees them, and they vanish with
// it. Needs root (CAP_SYS_ADMIN); the tests skip where the system refuses.

// Mounts an empty tmpfs of sizeKiB at folder in the calling process's own namespace.
inline bool mountPrivateDisk(const QString &folder, int sizeKiB)
{
    const QByteArray options = "size=" + QByteArray::number(sizeKiB) + "k,mode=0755";
    return ::unshare(CLONE_NEWNS) == 0
           && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
           && ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0,
                      options.constData())
                  == 0;
}

inline bool remountReadOnly(const QString &folder)
{
    return ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                   nullptr)
           == 0;
}

// Takes every free block of the disk holding folder; true once a write found it full.
inline bool fillDisk(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/filler"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'f');
    bool full = false;
    for (;;) {
        if (::write(fd, block.constData(), size_t(block.size())) < 0) {
            full = errno == ENOSPC;
            break;
        }
    }
    ::close(fd);
    return full;
}

} // namespace tavolune::testing
