#pragma once

#include <QByteArray>
#include <functional>

class OpenFile;

// How records follow each other in history.journal: each is its length (4 bytes, big
// endian), a CRC-32 of the length and the record (4 bytes), then the record. A record cut
// off by a crash in the middle of an append is told from damage by where it ends: only
// the last record of the file can be torn.
namespace JournalFraming {

constexpr qint64 headerSize = 8;
// No record of ours comes near this: a clip's payloads are at most a few times 8 MiB.
constexpr qint64 maxRecordLength = 512 * 1024 * 1024;

// Appends `record` with its frame to `out`.
void append(QByteArray &out, const QByteArray &record);

enum class End {
    clean,   // every byte belongs to a whole, intact record
    torn,    // the last record is incomplete or fails its check: cut off mid-append
    damaged, // a record that fails its check has more bytes after it, or a length that
             // cannot be ours, or `onRecord` refused one
};
struct Scan {
    End end = End::clean;
    qint64 validEnd = 0; // where the last whole, intact record ends
};

// Reads the records of `file` in order and hands each to `onRecord` with the offset of
// its first byte in the file; stops at the first that is not whole and intact, or that
// `onRecord` refuses (returns false).
Scan scan(const OpenFile &file,
          const std::function<bool(qint64 offset, const QByteArray &record)> &onRecord);

} // namespace JournalFraming
