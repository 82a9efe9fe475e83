/*
 * Writes records into frames and walks a file of such frames from its start, so that a caller
 * learns up to which offset the records can be used. The length goes in front and is itself
 * covered by the checksum, which scan() recomputes from what it reads. The walk moves on only past
 * a frame that is whole, intact and accepted by the callback, so validEnd is a frame boundary
 * whatever stopped it.
 */
#include "store/journal/JournalFraming.h"

#include "store/OpenFile.h"

#include <QtEndian>
#include <zlib.h>

#include <algorithm>

namespace {

// Takes the length in its stored big-endian form, so a changed length fails the check even when
// the frame still fits in the file.
quint32 checksum(const char *length, const char *record, qint64 recordSize) {
    uLong crc = ::crc32(0L, Z_NULL, 0);
    crc = ::crc32(crc, reinterpret_cast<const Bytef *>(length), 4);
    // zlib takes at most 4 GiB per call; records are far smaller.
    crc = ::crc32(crc, reinterpret_cast<const Bytef *>(record), uInt(recordSize));
    return quint32(crc);
}

// Reads a file front to back through a buffer, so that a journal of many small records
// costs a few reads rather than two per record.
class SequentialReader {
public:
    explicit SequentialReader(const OpenFile &file)
        : m_file(file)
        , m_size(file.size()) {}

    qint64 size() const { return m_size; }

    bool read(qint64 offset, qint64 length, char *into) {
        if (length >= bufferSize)
            return m_file.read(into, offset, length);
        // An empty buffer misses here too, which makes the first read fill it. In a 100-byte file
        // the header read at 0 loads all 100 bytes, and the record at 8 then comes from memory.
        if (offset < m_bufferStart || offset + length > m_bufferStart + m_buffer.size()) {
            const qint64 fill = std::min<qint64>(bufferSize, m_size - offset);
            if (fill < length)
                return false;
            m_buffer.resize(fill);
            if (!m_file.read(m_buffer.data(), offset, fill))
                return false;
            m_bufferStart = offset;
        }
        std::copy_n(m_buffer.constData() + (offset - m_bufferStart), length, into);
        return true;
    }

private:
    static constexpr qint64 bufferSize = 64 * 1024;
    const OpenFile &m_file;
    const qint64 m_size;
    QByteArray m_buffer;
    qint64 m_bufferStart = 0;
};

} // namespace

void JournalFraming::append(QByteArray &out, const QByteArray &record) {
    char header[headerSize];
    qToBigEndian<quint32>(quint32(record.size()), header);
    qToBigEndian<quint32>(checksum(header, record.constData(), record.size()), header + 4);
    out.append(header, headerSize);
    out.append(record);
}

JournalFraming::Scan
JournalFraming::scan(const OpenFile &file,
                     const std::function<bool(qint64 offset, const QByteArray &record)> &onRecord) {
    SequentialReader reader(file);
    const qint64 size = reader.size();
    Scan result;
    qint64 at = 0;
    QByteArray record;
    while (at < size) {
        char header[headerSize];
        if (size - at < headerSize || !reader.read(at, headerSize, header)) {
            result.end = size - at < headerSize ? End::torn : End::damaged;
            return result;
        }
        const qint64 length = qFromBigEndian<quint32>(header);
        if (length > maxRecordLength) {
            result.end = End::damaged;
            return result;
        }
        const qint64 end = at + headerSize + length;
        if (end > size) {
            result.end = End::torn;
            return result;
        }
        record.resize(length);
        const bool intact =
            reader.read(at + headerSize, length, record.data()) &&
            checksum(header, record.constData(), length) == qFromBigEndian<quint32>(header + 4);
        if (!intact) {
            // With 100 bytes in the file, a bad record ending at 100 counts as torn, while one
            // ending at 60 is damage because more bytes follow it.
            result.end = end == size ? End::torn : End::damaged;
            return result;
        }
        if (!onRecord(at + headerSize, record)) {
            result.end = End::damaged;
            return result;
        }
        at = end;
        result.validEnd = at;
    }
    return result;
}
