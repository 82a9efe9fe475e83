#pragma once

#include <QByteArray>
#include <QList>
#include <chrono>
#include <poll.h>

// The answers this program owes to readers of its own clipboard content: bytes to write
// into each reader's pipe without ever blocking, so that a reader that stops reading
// holds up nobody. A reader that takes nothing for `stallTimeout` is given up.
class PendingWrites {
public:
    static constexpr std::chrono::milliseconds stallTimeout{10000};

    PendingWrites() = default;
    PendingWrites(const PendingWrites &) = delete;
    PendingWrites &operator=(const PendingWrites &) = delete;
    // Closes every pipe still open.
    ~PendingWrites();

    // Call once on the thread that services the writes, before the first: a write into
    // the pipe of a reader that has gone away must fail, not end the process.
    static void blockSigpipeInThisThread();

    // Takes over `fd` (made non-blocking here) and writes `bytes` into it.
    void add(int fd, const QByteArray &bytes);

    // One pollfd per open pipe, appended to `fds`, waiting for room to write.
    void appendPollFds(QList<pollfd> &fds) const;
    // Writes what fits into the pipes `fds` reports ready, closes finished, broken and
    // stalled ones. `fds` is the whole list the poll ran on.
    void service(const QList<pollfd> &fds);
    // Milliseconds until the next reader counts as stalled; -1 with no open pipe.
    int msUntilNextDeadline() const;

    bool isEmpty() const { return m_writes.isEmpty(); }

private:
    using Clock = std::chrono::steady_clock;
    struct Write {
        int fd;
        QByteArray bytes;
        qsizetype written;
        Clock::time_point deadline;
    };
    QList<Write> m_writes;
};
