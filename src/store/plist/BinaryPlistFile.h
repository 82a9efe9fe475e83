#pragma once

#include "store/OpenFile.h"
#include "store/StoreFiles.h"
#include "store/plist/BinaryPlistSource.h"

#include <QString>
#include <memory>
#include <vector>

// A property-list file read as the reader walks it. The small objects are read in
// page-sized blocks the first time the reader reaches them; a clip's payload of
// `inMemoryBelow` bytes or more is not read at all but left in the file, which stays
// open for it (copy() still reads a range straight into its own QByteArray). So loading
// a history of big clips reads little more than its structure, and the untouched part
// of the file image is never faulted in. A read error or a file that shrinks while it
// is read makes the bytes unavailable, which fails the decode like a damaged file.
// Not for use from several threads at once; the payloads it hands out are.
class BinaryPlistFile final : public BinaryPlistSource {
public:
    struct Opened {
        StoreFiles::ReadStatus status;
        std::unique_ptr<BinaryPlistFile> file; // set when the status is ok
    };
    static Opened open(const QString &path);

    BinaryPlistFile(const BinaryPlistFile &) = delete;
    BinaryPlistFile &operator=(const BinaryPlistFile &) = delete;
    ~BinaryPlistFile() override;

    qsizetype size() const override { return m_size; }
    const char *bytes(qsizetype offset, qsizetype length) const override;
    std::optional<QByteArray> copy(qsizetype offset, qsizetype length) const override;
    std::optional<PayloadBytes> payload(qsizetype offset, qsizetype length) const override;
    bool isComplete() const override;
    // The open file the payloads left in it read from.
    const std::shared_ptr<const OpenFile> &openFile() const { return m_file; }

    // Payloads smaller than this are read into memory: they cost less there than a read
    // each time they are shown.
    static constexpr qsizetype inMemoryBelow = 4096;

private:
    BinaryPlistFile(std::shared_ptr<const OpenFile> file, qsizetype size,
                    std::unique_ptr<char[]> image);
    bool readAt(char *into, qsizetype offset, qsizetype length) const;

    static constexpr qsizetype blockSize = 4096;
    // Payloads from this size on are read directly into their own array.
    static constexpr qsizetype directReadSize = 64 * 1024;

    std::shared_ptr<const OpenFile> m_file;
    qsizetype m_size;
    std::unique_ptr<char[]> m_image; // as large as the file; only read blocks are touched
    mutable std::vector<bool> m_blockRead;
};
