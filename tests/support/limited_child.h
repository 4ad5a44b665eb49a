#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavolune::testing {

// What the child of runInLimitedChild may not do.
struct ChildLimits
{
    // Files may not grow past this many bytes (0: no limit), as on a full disk but without
    // root: a write past the limit fails with EFBIG ("File too large") instead of raising SIGXFSZ.
    rlim_t fileSizeLimit = 0;
    // Run as the unprivileged user "nobody" when the tests run as root, whom permissions do not
    // stop. Hand the folders it must reach to kNobody first (handToNobody).
    bool withoutPrivileges = false;
};

constexpr uid_t kNobody = 65534;

// Gives path to the child's unprivileged user when the tests run as root; does nothing else.
inline void handToNobody(const QString &path)
{
    if (::geteuid() == 0)
        (void)::chown(path.toLocal8Bit().constData(), kNobody, kNobody);
}

// Runs body in a forked child under limits and gives what body returned (an error message, say),
// or a text saying how the child failed. Keep body to plain synchronous calls: the child has no
// other thread.
inline QString runInLimitedChild(const ChildLimits &limits, const std::function<QString()> &body)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return QStringLiteral("(no pipe)");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        QByteArray answer;
        bool ready = true;
        if (limits.fileSizeLimit > 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = limits.fileSizeLimit;
            ready = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
        if (ready && limits.withoutPrivileges && ::geteuid() == 0)
            ready
                = ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
        if (!ready) {
            answer = "(cannot set the child's limits)";
        } else {
            try {
                answer = body().toUtf8();
            } catch (...) {
                answer = "(body threw)";
            }
        }
        qsizetype sent = 0;
        while (sent < answer.size()) {
            const ssize_t n
                = ::write(channel[1], answer.constData() + sent, size_t(answer.size() - sent));
            if (n <= 0)
                break;
            sent += n;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    if (child < 0) {
        ::close(channel[0]);
        return QStringLiteral("(no fork)");
    }
    QByteArray answer;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0)
        answer.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return QStringLiteral("(child died with signal %1)").arg(WTERMSIG(status));
    return QString::fromUtf8(answer);
}

} // namespace tavolune::testing
