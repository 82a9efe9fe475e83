/*
 * Feeds several pipes from one poll loop: add() queues bytes with a deadline, appendPollFds() and
 * msUntilNextDeadline() supply what poll needs, and service() then writes what fits. Each
 * descriptor belongs to the queue from add() until service() or the destructor closes it. SIGPIPE
 * must be blocked in the servicing thread first, because draining it relies on the signal staying
 * pending.
 */
#include "platform/wayland/PendingWrites.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

void consumePendingSigpipe() {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    const timespec noWait{0, 0};
    // With a zero timeout the call fails at once when nothing is pending, which ends the loop.
    while (sigtimedwait(&pipeSignal, nullptr, &noWait) > 0) {
    }
}

} // namespace

void PendingWrites::blockSigpipeInThisThread() {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
}

PendingWrites::~PendingWrites() {
    for (const Write &write : m_writes)
        close(write.fd);
}

void PendingWrites::add(int fd, const QByteArray &bytes) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    m_writes.append({fd, bytes, 0, Clock::now() + stallTimeout});
}

void PendingWrites::appendPollFds(QList<pollfd> &fds) const {
    for (const Write &write : m_writes)
        fds.append({write.fd, POLLOUT, 0});
}

void PendingWrites::service(const QList<pollfd> &fds) {
    const auto now = Clock::now();
    // Runs backwards so that removeAt(i) does not shift the entries still to be visited.
    for (qsizetype i = m_writes.size() - 1; i >= 0; --i) {
        Write &write = m_writes[i];
        const auto ready = std::find_if(fds.cbegin(), fds.cend(),
                                        [&](const pollfd &p) { return p.fd == write.fd; });
        bool done = false;
        // Error and hang-up bits count as ready too, so that write() gets to report the broken
        // pipe.
        if (ready != fds.cend() && ready->revents != 0) {
            // A reader that has gone away makes write() fail with EPIPE. Its SIGPIPE would
            // end the program: the session's thread blocks it, and the one raised here
            // is taken off again at once.
            const ssize_t count = ::write(write.fd, write.bytes.constData() + write.written,
                                          size_t(write.bytes.size() - write.written));
            if (count > 0) {
                write.written += count;
                write.deadline = now + stallTimeout;
            }
            if (count < 0 && errno == EPIPE)
                consumePendingSigpipe();
            done = (count < 0 && errno != EAGAIN && errno != EINTR) ||
                   write.written == write.bytes.size();
        }
        if (done || now >= write.deadline) {
            close(write.fd);
            m_writes.removeAt(i);
        }
    }
}

int PendingWrites::msUntilNextDeadline() const {
    if (m_writes.isEmpty())
        return -1;
    auto next = m_writes.constFirst().deadline;
    for (const Write &write : m_writes)
        next = std::min(next, write.deadline);
    // Rounded up so that poll does not wake just before the deadline: 0.4 ms left gives 1, a
    // deadline already past gives 0.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
    return int(std::max<decltype(ms)>(ms, 0));
}
