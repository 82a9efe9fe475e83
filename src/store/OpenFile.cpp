/*
 * Reads exact byte ranges from an owned descriptor; pread takes its own offset, so reads do not
 * disturb each other's position.
 */
#include "store/OpenFile.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

OpenFile::~OpenFile() {
    ::close(m_descriptor);
}

bool OpenFile::read(char *into, qint64 offset, qint64 length) const {
    if (offset < 0 || length < 0)
        return false;
    while (length > 0) {
        const ssize_t count = ::pread(m_descriptor, into, size_t(length), off_t(offset));
        if (count < 0 && errno == EINTR)
            continue;
        // Zero means the file ended early: the read fails, though `into` may already be partly
        // filled.
        if (count <= 0)
            return false;
        into += count;
        offset += count;
        length -= count;
    }
    return true;
}

qint64 OpenFile::size() const {
    struct stat info;
    return ::fstat(m_descriptor, &info) == 0 ? qint64(info.st_size) : 0;
}
