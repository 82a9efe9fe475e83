// The store's file reader over any bytes: each of the three files, decoded from memory
// and from a real file read piece by piece, which must agree.
#include "store/plist/BinaryPlistBuffer.h"
#include "store/plist/BinaryPlistFile.h"
#include "store/plist/PlistCodec.h"

#include <QByteArray>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace {
// A file in memory, so that each run reads a real file without touching the disk.
QString memoryFile(const QByteArray &bytes) {
    static const int fd = ::memfd_create("fuzz_storefile", MFD_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0) != bytes.size())
        std::abort();
    return QStringLiteral("/proc/self/fd/%1").arg(fd);
}

// The file form of decoded records, absent when decoding failed.
template<typename Records>
std::optional<QByteArray> encoded(const std::optional<Records> &records,
                                  PlistCodec::Encoded (*encode)(const Records &)) {
    if (!records)
        return std::nullopt;
    return encode(*records).bytes();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const BinaryPlistBuffer buffer(bytes);
    const auto history = PlistCodec::decodeHistory(buffer);
    const auto slots = PlistCodec::decodeSlots(buffer);
    const auto sets = PlistCodec::decodeSlotSets(buffer);

    const BinaryPlistFile::Opened file = BinaryPlistFile::open(memoryFile(bytes));
    if (!file.file)
        std::abort();
    // Compared through their encodings: a date may be NaN, which equals nothing.
    if (encoded(PlistCodec::decodeHistory(*file.file), &PlistCodec::encodeHistory) !=
            encoded(history, &PlistCodec::encodeHistory) ||
        encoded(PlistCodec::decodeSlots(*file.file), &PlistCodec::encodeSlots) !=
            encoded(slots, &PlistCodec::encodeSlots) ||
        encoded(PlistCodec::decodeSlotSets(*file.file), &PlistCodec::encodeSlotSets) !=
            encoded(sets, &PlistCodec::encodeSlotSets))
        std::abort();

    // What decodes must encode to a file that decodes to the same records.
    const auto again = encoded(history, &PlistCodec::encodeHistory);
    if (again && encoded(PlistCodec::decodeHistory(*again), &PlistCodec::encodeHistory) != again)
        std::abort();
    return 0;
}
