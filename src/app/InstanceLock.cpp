#include "app/InstanceLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Process id, program name and host, one a line: the content QLockFile writes, so that
// an earlier version that locked with it sees this lock as held while this process runs.
QByteArray ownerText() {
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
           QFile::encodeName(QFileInfo(QCoreApplication::applicationFilePath()).fileName()) + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n';
}
} // namespace

InstanceLock::InstanceLock(QString path)
    : m_path(std::move(path)) {}

InstanceLock::~InstanceLock() {
    release();
}

void InstanceLock::release() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

InstanceLock::Result InstanceLock::tryLock() {
    if (m_fd >= 0)
        return Result::Held;
    // O_NOFOLLOW: a link put in the lock's place must not make us lock, or change the
    // mode of, some other file.
    const int fd = ::open(QFile::encodeName(m_path).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return Result::Unavailable;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Result::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? Result::HeldByOther : Result::Unavailable;
    }
    // A lock file made by an earlier version may be readable by others.
    ::fchmod(fd, 0600);
    m_fd = fd;
    // Who holds it is for people reading the file; a full disk may keep it empty.
    const QByteArray owner = ownerText();
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written =
            ::write(fd, owner.constData(), size_t(owner.size()));
    }
    return Result::Held;
}
