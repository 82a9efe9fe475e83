/*
 * Scans back from the end of the archive for the end-of-directory record, then walks the central
 * directory it points to and copies out each entry. ZipBytes does not check its reads, so a bounds
 * test comes before them. The walk has to account for every byte of the directory; otherwise the
 * result is absent, never a partial list.
 */
#include "model/ZipDirectory.h"

#include <QtEndian>

namespace {

// Record signatures and fixed sizes (PKWARE APPNOTE 6.3, sections 4.3.12 and 4.3.16).
constexpr quint32 endOfDirectorySignature = 0x06054b50;
constexpr quint32 directoryEntrySignature = 0x02014b50;
constexpr qint64 endOfDirectorySize = 22;
constexpr qint64 directoryEntrySize = 46;
constexpr qint64 longestComment = 0xffff;

// Holds a view, not a copy: the archive's bytes must outlive it.
class ZipBytes {
public:
    explicit ZipBytes(QByteArrayView bytes)
        : m_bytes(bytes) {}

    qint64 size() const { return m_bytes.size(); }
    // Compares by subtraction, so that a large offset plus length cannot overflow.
    bool fits(qint64 offset, qint64 length) const {
        return offset >= 0 && length >= 0 && offset <= m_bytes.size() - length;
    }
    quint16 u16(qint64 offset) const { return qFromLittleEndian<quint16>(m_bytes.data() + offset); }
    quint32 u32(qint64 offset) const { return qFromLittleEndian<quint32>(m_bytes.data() + offset); }
    QByteArray bytes(qint64 offset, qint64 length) const {
        return m_bytes.sliced(offset, length).toByteArray();
    }

private:
    QByteArrayView m_bytes;
};

// The offset of the end-of-directory record: the last signature whose comment ends
// exactly at the end of the archive.
std::optional<qint64> endOfDirectory(const ZipBytes &bytes) {
    // The comment length has 16 bits, so the record starts at most 22 + 65535 bytes before the
    // end. With fewer than 22 bytes the loop starts below 0 and does not run.
    const qint64 earliest = std::max<qint64>(0, bytes.size() - endOfDirectorySize - longestComment);
    for (qint64 at = bytes.size() - endOfDirectorySize; at >= earliest; --at) {
        if (bytes.u32(at) == endOfDirectorySignature &&
            at + endOfDirectorySize + bytes.u16(at + 20) == bytes.size())
            return at;
    }
    return std::nullopt;
}

} // namespace

std::optional<QList<ZipEntry>> ZipDirectory::read(QByteArrayView zip) {
    const ZipBytes bytes(zip);
    const std::optional<qint64> end = endOfDirectory(bytes);
    if (!end)
        return std::nullopt;
    const quint16 disk = bytes.u16(*end + 4);
    const quint16 directoryDisk = bytes.u16(*end + 6);
    const quint16 entriesOnDisk = bytes.u16(*end + 8);
    const quint16 entryCount = bytes.u16(*end + 10);
    const qint64 directorySize = bytes.u32(*end + 12);
    const qint64 directoryStart = bytes.u32(*end + 16);
    // 0xffff and 0xffffffff stand for values kept in a zip64 record.
    if (disk != 0 || directoryDisk != 0 || entriesOnDisk != entryCount || entryCount == 0xffff ||
        directorySize == 0xffffffff || directoryStart == 0xffffffff)
        return std::nullopt;
    // The directory must end before its end record, which also keeps the walk's reads inside the
    // bytes.
    if (!bytes.fits(directoryStart, directorySize) || directoryStart + directorySize > *end)
        return std::nullopt;

    QList<ZipEntry> entries;
    entries.reserve(entryCount);
    const qint64 directoryEnd = directoryStart + directorySize;
    qint64 at = directoryStart;
    for (quint16 index = 0; index < entryCount; ++index) {
        // The fixed 46 bytes must fit before the lengths in them are read; an 8-byte name alone
        // then makes a record of 54.
        if (at > directoryEnd - directoryEntrySize || bytes.u32(at) != directoryEntrySignature)
            return std::nullopt;
        const qint64 nameLength = bytes.u16(at + 28);
        const qint64 recordLength =
            directoryEntrySize + nameLength + bytes.u16(at + 30) + bytes.u16(at + 32);
        if (at > directoryEnd - recordLength)
            return std::nullopt;
        ZipEntry entry{bytes.bytes(at + directoryEntrySize, nameLength), bytes.u32(at + 16),
                       bytes.u32(at + 24)};
        if (entry.uncompressedSize == 0xffffffff)
            return std::nullopt;
        entries.append(std::move(entry));
        at += recordLength;
    }
    // An archive with no entries and a directory of 0 bytes gets here too and gives an empty list.
    if (at != directoryEnd)
        return std::nullopt;
    return entries;
}
