// The history journal's reader over any bytes: its framing, the record naming
// history.plist and the change records, each applied to a list as a start replays them.
// A change that decodes must encode to a record that decodes to the same change.
#include "model/ClipboardItem.h"
#include "store/OpenFile.h"
#include "store/journal/HistoryChange.h"
#include "store/journal/JournalFraming.h"
#include "store/journal/JournalRecord.h"
#include "store/plist/BinaryPlistBuffer.h"

#include <QByteArray>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // A file in memory, opened afresh for each input as a start opens the journal.
    static const int memory = ::memfd_create("fuzz_historyjournal", MFD_CLOEXEC);
    if (memory < 0 || ::ftruncate(memory, 0) != 0 ||
        ::pwrite(memory, data, size, 0) != ssize_t(size))
        std::abort();
    const int fd = ::open(QStringLiteral("/proc/self/fd/%1").arg(memory).toLocal8Bit().constData(),
                          O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        std::abort();
    const OpenFile file(fd);

    QList<ClipboardItem> items;
    bool first = true;
    JournalFraming::scan(file, [&](qint64, const QByteArray &record) {
        if (std::exchange(first, false))
            return JournalRecord::decodeHeader(record).has_value();
        const auto change = JournalRecord::decode(BinaryPlistBuffer(record));
        if (!change)
            return false;
        const QByteArray encoded = JournalRecord::encode(*change).bytes();
        const auto again = JournalRecord::decode(BinaryPlistBuffer(encoded));
        if (!again || JournalRecord::encode(*again).bytes() != encoded)
            std::abort();
        change->applyTo(items);
        return true;
    });
    return 0;
}
