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
    if (PlistCodec::decodeHistory(*file.file) != history ||
        PlistCodec::decodeSlots(*file.file) != slots ||
        PlistCodec::decodeSlotSets(*file.file) != sets)
        std::abort();

    // What decodes must encode back to a file that decodes to the same records.
    if (history &&
        PlistCodec::decodeHistory(PlistCodec::encodeHistory(*history).bytes()) != history)
        std::abort();
    return 0;
}
