#include "app/DetachedStart.h"

#include "app/ControlClient.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString readLog(const QString &path) {
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // The start's own messages are short; a program stuck in a loop of them is not.
    return QString::fromLocal8Bit(log.read(16 * 1024)).trimmed();
}

} // namespace

QString DetachedStart::logPath(const RuntimeFolder &runtime) {
    return runtime.path() + QStringLiteral("/stashwell.log");
}

DetachedStart::Result DetachedStart::startAndWait(const RuntimeFolder &runtime, int timeoutMs) {
    // Everything the child needs is made before fork(): after it, only calls that are
    // safe in a child of a process that may have threads.
    char program[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0)
        return {Outcome::CannotStart, {}};
    program[length] = '\0';
    char name[] = "stashwell";
    char *const arguments[] = {name, nullptr};
    const QString log = logPath(runtime);
    const int logFd = ::open(QFile::encodeName(log).constData(),
                             O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    const int nullFd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (logFd < 0 || nullFd < 0) {
        if (logFd >= 0)
            ::close(logFd);
        if (nullFd >= 0)
            ::close(nullFd);
        return {Outcome::CannotStart, {}};
    }

    const pid_t child = ::fork();
    if (child == 0) {
        // A session of its own: closing the terminal, or a Ctrl+C in it, does not reach it.
        ::setsid();
        ::dup2(nullFd, STDIN_FILENO);
        ::dup2(nullFd, STDOUT_FILENO);
        ::dup2(logFd, STDERR_FILENO);
        ::execv(program, arguments);
        ::_exit(127);
    }
    ::close(logFd);
    ::close(nullFd);
    if (child < 0)
        return {Outcome::CannotStart, {}};

    // The program takes its lock and listens before its window exists; "ready" is
    // answered once its panel is drawn.
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            // A start that found another one running has handed over to it and ended.
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                ControlClient::send(
                    runtime.socketPath(), ControlCommand{ControlCommand::Kind::Ready},
                    int(qMax<qint64>(deadline.remainingTime(), 1))) == ControlClient::Outcome::Done)
                return {Outcome::Ready, {}};
            return {Outcome::Ended, readLog(log)};
        }
        const int remaining = int(qMax<qint64>(deadline.remainingTime(), 1));
        switch (ControlClient::send(runtime.socketPath(),
                                    ControlCommand{ControlCommand::Kind::Ready}, remaining)) {
        case ControlClient::Outcome::Done:
            return {Outcome::Ready, {}};
        case ControlClient::Outcome::NotRunning:
            QThread::msleep(50);
            break;
        case ControlClient::Outcome::NoAnswer:
        case ControlClient::Outcome::Refused:
        case ControlClient::Outcome::NotOurs:
        case ControlClient::Outcome::NotSaved:    // answers to a quit only
        case ControlClient::Outcome::Unconfirmed: // answers to a quit only
            return {Outcome::NoAnswer, readLog(log)};
        }
    }
    return {Outcome::NoAnswer, readLog(log)};
}
