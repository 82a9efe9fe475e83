/*
 * Reads the eight-byte header for byte order and directory position, then walks the 12-byte
 * entries once, decoding each value by its type before its tag picks the field to fill. TiffBytes
 * does the reading in the detected byte order but leaves range checks to the caller, so each read
 * has to follow a size test or a call to fits().
 */
#include "model/TiffDirectory.h"

#include <QtEndian>

namespace {

enum Tag : quint16 {
    imageWidth = 256,
    imageLength = 257,
    orientationTag = 274,
    xResolutionTag = 282,
    yResolutionTag = 283,
    resolutionUnitTag = 296,
};
enum Type : quint16 { shortType = 3, longType = 4, rationalType = 5 };

class TiffBytes {
public:
    TiffBytes(QByteArrayView bytes, bool bigEndian)
        : m_bytes(bytes)
        , m_bigEndian(bigEndian) {}

    // Comparing against size minus length also rejects a length larger than the data, since the
    // right side is then negative.
    bool fits(qint64 offset, qint64 length) const {
        return offset >= 0 && length >= 0 && offset <= m_bytes.size() - length;
    }
    quint16 u16(qint64 offset) const {
        const auto *at = reinterpret_cast<const uchar *>(m_bytes.data() + offset);
        return m_bigEndian ? qFromBigEndian<quint16>(at) : qFromLittleEndian<quint16>(at);
    }
    quint32 u32(qint64 offset) const {
        const auto *at = reinterpret_cast<const uchar *>(m_bytes.data() + offset);
        return m_bigEndian ? qFromBigEndian<quint32>(at) : qFromLittleEndian<quint32>(at);
    }

private:
    QByteArrayView m_bytes;
    bool m_bigEndian;
};

} // namespace

std::optional<TiffDirectory> TiffDirectory::read(QByteArrayView tiff) {
    // Eight bytes cover the reads at 2 and 4 below, which have no check of their own.
    if (tiff.size() < 8)
        return std::nullopt;
    const bool bigEndian = tiff.startsWith("MM");
    if (!bigEndian && !tiff.startsWith("II"))
        return std::nullopt;
    const TiffBytes bytes(tiff, bigEndian);
    if (bytes.u16(2) != 42)
        return std::nullopt; // 43 is BigTIFF, whose offsets are 64 bits wide
    const qint64 directory = bytes.u32(4);
    if (!bytes.fits(directory, 2))
        return std::nullopt;
    const qint64 entryCount = bytes.u16(directory);
    // Covers all entries at once, so the loop reads unchecked: 3 entries in a directory at 8
    // occupy bytes 10 to 45, so at least 46 bytes are needed.
    if (!bytes.fits(directory + 2, entryCount * 12))
        return std::nullopt;

    TiffDirectory result;
    for (qint64 entry = directory + 2; entry < directory + 2 + entryCount * 12; entry += 12) {
        const quint16 tag = bytes.u16(entry);
        const quint16 type = bytes.u16(entry + 2);
        const quint32 count = bytes.u32(entry + 4);
        if (count != 1)
            continue;
        std::optional<quint32> integer;
        // A short sits in the first two bytes of the four-byte value field in either byte order,
        // so reading all four would give a wrong number for big-endian data.
        if (type == shortType)
            integer = bytes.u16(entry + 8);
        else if (type == longType)
            integer = bytes.u32(entry + 8);
        std::optional<double> rational;
        if (type == rationalType) {
            // A rational takes eight bytes, so the field holds its offset instead; a zero
            // denominator leaves the value absent.
            const qint64 at = bytes.u32(entry + 8);
            if (bytes.fits(at, 8) && bytes.u32(at + 4) != 0)
                rational = double(bytes.u32(at)) / double(bytes.u32(at + 4));
        }
        switch (tag) {
        case imageWidth:
            result.width = integer;
            break;
        case imageLength:
            result.height = integer;
            break;
        case orientationTag:
            // Out-of-range values keep the default or an earlier valid entry, whereas a repeated
            // size or resolution tag replaces what was there, even with nothing.
            if (integer && *integer >= 1 && *integer <= 8)
                result.orientation = quint16(*integer);
            break;
        case xResolutionTag:
            result.xResolution = rational;
            break;
        case yResolutionTag:
            result.yResolution = rational;
            break;
        case resolutionUnitTag:
            if (integer && *integer >= 1 && *integer <= 3)
                result.resolutionUnit = quint16(*integer);
            break;
        default:
            break;
        }
    }
    return result;
}
