#include "store/OpenFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

OpenFile::OpenFile(int descriptor)
    : m_descriptor(descriptor) {
    m_changed = !currentIdentity(m_identity);
}

OpenFile::~OpenFile() {
    ::close(m_descriptor);
}

bool OpenFile::sameIdentity(const Identity &a, const Identity &b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
}

bool OpenFile::currentIdentity(Identity &identity) const {
    struct stat info;
    if (::fstat(m_descriptor, &info) != 0)
        return false;
    identity = {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    return true;
}

bool OpenFile::checkLocked() const {
    if (m_changed)
        return false;
    Identity now;
    // Once changed, always changed: a file rewritten and then given its old time back
    // still holds other bytes.
    m_changed = !currentIdentity(now) || !sameIdentity(now, m_identity);
    return !m_changed;
}

bool OpenFile::read(char *into, qint64 offset, qint64 length) const {
    if (offset < 0 || length < 0)
        return false;
    {
        std::lock_guard lock(m_mutex);
        if (!checkLocked() || offset > m_identity.size - length)
            return false;
    }
    while (length > 0) {
        const ssize_t count = ::pread(m_descriptor, into, size_t(length), off_t(offset));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        into += count;
        offset += count;
        length -= count;
    }
    return true;
}

qint64 OpenFile::size() const {
    std::lock_guard lock(m_mutex);
    return checkLocked() ? qint64(m_identity.size) : 0;
}

bool OpenFile::isUnchanged() const {
    std::lock_guard lock(m_mutex);
    return checkLocked();
}

bool OpenFile::isAt(const QString &path) const {
    struct stat named;
    if (::stat(QFile::encodeName(path).constData(), &named) != 0)
        return false;
    std::lock_guard lock(m_mutex);
    return named.st_dev == m_identity.device && named.st_ino == m_identity.inode;
}

int OpenFile::append(const char *bytes, qint64 length) {
    std::lock_guard lock(m_mutex);
    if (!checkLocked())
        return ESTALE;
    off_t at = m_identity.size;
    int error = 0;
    while (length > 0) {
        const ssize_t written = ::pwrite(m_descriptor, bytes, size_t(length), at);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            error = written < 0 ? errno : EIO;
            break;
        }
        bytes += written;
        at += written;
        length -= written;
    }
    // What was written of a failed append is taken back, so the next one follows the last
    // whole record; if even that fails the file no longer is what the program knows.
    if (error != 0 && ::ftruncate(m_descriptor, m_identity.size) != 0) {
        m_changed = true;
        return error;
    }
    if (!currentIdentity(m_identity))
        m_changed = true;
    return error;
}

int OpenFile::truncate(qint64 length) {
    std::lock_guard lock(m_mutex);
    if (!checkLocked())
        return ESTALE;
    const int error = ::ftruncate(m_descriptor, off_t(length)) == 0 ? 0 : errno;
    if (!currentIdentity(m_identity))
        m_changed = true;
    return error;
}

int OpenFile::sync() const {
    return ::fdatasync(m_descriptor) == 0 ? 0 : errno;
}
