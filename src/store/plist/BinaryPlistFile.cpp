/*
 * Serves a property-list file from a memory image that is filled block by block on demand. open()
 * turns a path into a file object, and the range methods check each request against the size taken
 * then. bytes() reads missing blocks into the image and points into it; copy() does the same for
 * short ranges but reads long ones directly, and payload() leaves long ones in the file. Although
 * const, bytes() changes the image and its block flags, so calls on one object must not overlap.
 */
#include "store/plist/BinaryPlistFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The pages of a fresh large allocation would otherwise be faulted in one by one while
// the kernel copies into them; populating them in one call costs a fraction of that.
// Without kernel support the call fails and the pages fault in as usual.
void populate(char *data, qsizetype length) {
#ifdef MADV_POPULATE_WRITE
    const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    // Rounds the start up and the end down, so only whole pages inside the array are populated.
    // With 4096-byte pages, data at 5000 and length 10000, the range is 8192 to 12288.
    const std::uintptr_t begin = (std::uintptr_t(data) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (std::uintptr_t(data) + std::uintptr_t(length)) & ~(page - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(data);
    Q_UNUSED(length);
#endif
}

} // namespace

BinaryPlistFile::Opened BinaryPlistFile::open(const QString &path) {
    const int fd = StoreFiles::openRegularFile(path);
    if (fd == -1)
        return {errno == ENOENT ? StoreFiles::ReadStatus::missing
                                : StoreFiles::ReadStatus::unreadable,
                nullptr};
    if (fd == StoreFiles::notRegularFile)
        return {StoreFiles::ReadStatus::unreadable, nullptr};
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return {StoreFiles::ReadStatus::unreadable, nullptr};
    }
    const auto size = qsizetype(info.st_size);
    // The OpenFile holds the descriptor from here on, so the failure return below has no close of
    // its own.
    auto file = std::make_shared<const OpenFile>(fd);
    // The array stays uninitialised, so blocks that are not read are not touched. A size that
    // cannot be allocated gives unreadable instead of an exception.
    std::unique_ptr<char[]> image(new (std::nothrow) char[size_t(std::max<qsizetype>(size, 1))]);
    if (!image)
        return {StoreFiles::ReadStatus::unreadable, nullptr};
    return {StoreFiles::ReadStatus::ok, std::unique_ptr<BinaryPlistFile>(new BinaryPlistFile(
                                            std::move(file), size, std::move(image)))};
}

BinaryPlistFile::BinaryPlistFile(std::shared_ptr<const OpenFile> file, qsizetype size,
                                 std::unique_ptr<char[]> image)
    : m_file(std::move(file))
    , m_size(size)
    , m_image(std::move(image))
    , m_blockRead(size_t((size + blockSize - 1) / blockSize), false) {}

BinaryPlistFile::~BinaryPlistFile() = default;

bool BinaryPlistFile::readAt(char *into, qsizetype offset, qsizetype length) const {
    return m_file->read(into, offset, length);
}

const char *BinaryPlistFile::bytes(qsizetype offset, qsizetype length) const {
    // Subtracting from the size avoids the overflow that offset + length could cause.
    if (offset < 0 || length < 0 || offset > m_size - length)
        return nullptr;
    if (length == 0)
        return m_image.get() + offset;
    const qsizetype last = (offset + length - 1) / blockSize;
    for (qsizetype block = offset / blockSize; block <= last;) {
        if (m_blockRead[size_t(block)]) {
            ++block;
            continue;
        }
        // One read for each run of blocks not read yet.
        qsizetype end = block + 1;
        while (end <= last && !m_blockRead[size_t(end)])
            ++end;
        const qsizetype from = block * blockSize;
        // The last block may be partial: in a 5000-byte file, bytes(4000, 200) needs blocks 0 and
        // 1 and reads 0 to 5000.
        const qsizetype to = std::min(end * blockSize, m_size);
        if (!readAt(m_image.get() + from, from, to - from))
            return nullptr;
        // Set only after a successful read, so a failed run is tried again on the next request.
        std::fill(m_blockRead.begin() + block, m_blockRead.begin() + end, true);
        block = end;
    }
    return m_image.get() + offset;
}

std::optional<QByteArray> BinaryPlistFile::copy(qsizetype offset, qsizetype length) const {
    if (offset < 0 || length < 0 || offset > m_size - length)
        return std::nullopt;
    if (length < directReadSize) {
        const char *source = bytes(offset, length);
        if (!source)
            return std::nullopt;
        return QByteArray(source, length);
    }
    QByteArray payload(length, Qt::Uninitialized);
    populate(payload.data(), length);
    if (!readAt(payload.data(), offset, length))
        return std::nullopt;
    return payload;
}

std::optional<PayloadBytes> BinaryPlistFile::payload(qsizetype offset, qsizetype length) const {
    if (offset < 0 || length < 0 || offset > m_size - length)
        return std::nullopt;
    if (length < inMemoryBelow)
        return BinaryPlistSource::payload(offset, length);
    return PayloadBytes::inSource(m_file, offset, length);
}

bool BinaryPlistFile::isComplete() const {
    return m_file->size() >= m_size;
}
