#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavolune::testing {

// Runs body in a forked child whose files may not grow past limitBytes, as on a full disk but
// without root: a write past the limit fails with EFBIG ("File too large") instead of raising
// SIGXFSZ. Gives what body returned (an error message, say), or a text saying how the child
// died. Keep body to plain synchronous calls: the child has no other thread.
inline QString inChildWithFileSizeLimit(rlim_t limitBytes, const std::function<QString()> &body)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return QStringLiteral("(no pipe)");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = limitBytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        QByteArray answer;
        try {
            answer = body().toUtf8();
        } catch (...) {
            answer = "(body threw)";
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
