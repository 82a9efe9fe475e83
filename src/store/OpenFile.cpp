#include "store/OpenFile.h"

#include <cerrno>
#include <unistd.h>

OpenFile::OpenFile(int descriptor)
    : m_descriptor(descriptor)
    , m_identity(identityOf(descriptor, m_changed)) {}

OpenFile::~OpenFile() {
    ::close(m_descriptor);
}

bool OpenFile::sameIdentity(const Identity &a, const Identity &b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
}

OpenFile::Identity OpenFile::identityOf(int descriptor, bool &failed) {
    struct stat info;
    failed = ::fstat(descriptor, &info) != 0;
    if (failed)
        return {};
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

bool OpenFile::checkLocked() const {
    if (m_changed)
        return false;
    bool failed = false;
    const Identity now = identityOf(m_descriptor, failed);
    // Once changed, always changed: a file rewritten and then given its old time back
    // still holds other bytes.
    m_changed = failed || !sameIdentity(now, m_identity);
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
