#pragma once

#include <QString>
#include <optional>
#include <sys/types.h>

// The process at the other end of a connected local (Unix domain) socket, as the kernel
// recorded it when that process connected or began to listen: it cannot be forged by
// what the peer sends.
struct SocketPeer {
    pid_t pid = 0;
    uid_t uid = 0;

    // Absent when `fd` is no connected local socket.
    static std::optional<SocketPeer> of(int fd);
    // The peer's program name (/proc/<pid>/comm); empty when it cannot be read.
    QString processName() const;
};
