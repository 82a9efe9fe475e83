#include "platform/SocketPeer.h"

#include <QFile>
#include <sys/socket.h>

std::optional<SocketPeer> SocketPeer::of(int fd) {
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return std::nullopt;
    return SocketPeer{credentials.pid, credentials.uid};
}

QString SocketPeer::processName() const {
    // A peer in another PID namespace is reported as pid 0.
    if (pid <= 0)
        return {};
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(comm.readAll().trimmed());
}
