/*
 * Decodes the objects of a binary property list on demand from a byte source. open() comes first:
 * it validates the header and trailer and records the integer widths, object count and table
 * position that object lookups depend on. An object index goes through objectOffset() to a
 * position, then through span() to a marker, payload start and count; the typed accessors check
 * the marker before they take the bytes. Failures come back as an empty optional or Type::invalid.
 * No visited objects are remembered, so a caller that follows references must guard against cycles
 * itself.
 */
#include "store/plist/BinaryPlistReader.h"

#include <QtEndian>
#include <cstring>

namespace {

constexpr qsizetype headerSize = 8;
constexpr qsizetype trailerSize = 32;

bool validIntSize(int size) {
    return size == 1 || size == 2 || size == 4 || size == 8;
}

} // namespace

std::optional<BinaryPlistReader> BinaryPlistReader::open(const BinaryPlistSource &source) {
    // The smallest accepted source is 41 bytes: header, one object byte and trailer. This also
    // keeps the trailer position below from going negative.
    if (source.size() < headerSize + 1 + trailerSize)
        return std::nullopt;
    const char *header = source.bytes(0, headerSize);
    if (!header || std::memcmp(header, "bplist00", headerSize) != 0)
        return std::nullopt;
    // Until the fields are filled in below, only readUInt() is usable: with an object count of
    // zero, objectOffset() refuses every index.
    BinaryPlistReader reader(source);
    const qsizetype trailer = source.size() - trailerSize;
    const auto offsetSize = reader.readUInt(trailer + 6, 1);
    const auto refSize = reader.readUInt(trailer + 7, 1);
    const auto objectCount = reader.readUInt(trailer + 8, 8);
    const auto root = reader.readUInt(trailer + 16, 8);
    const auto tableOffset = reader.readUInt(trailer + 24, 8);
    if (!offsetSize || !refSize || !objectCount || !root || !tableOffset)
        return std::nullopt;
    reader.m_offsetSize = int(*offsetSize);
    reader.m_refSize = int(*refSize);
    // Must precede the divisions by these widths, here and in readRefs(), since a width of 0 would
    // divide by zero.
    if (!validIntSize(reader.m_offsetSize) || !validIntSize(reader.m_refSize))
        return std::nullopt;
    // The offset table lies between the objects and the trailer; checking its extent by
    // division keeps an absurd declared count from overflowing the arithmetic.
    if (*tableOffset < quint64(headerSize + 1) || *tableOffset > quint64(trailer) ||
        *objectCount == 0)
        return std::nullopt;
    // With the table at 90, the trailer at 100 and 2-byte offsets, at most 5 objects pass.
    // Afterwards the table position of any valid index fits in qsizetype.
    if (*objectCount > (quint64(trailer) - *tableOffset) / quint64(reader.m_offsetSize))
        return std::nullopt;
    if (*root >= *objectCount)
        return std::nullopt;
    // References of 1 byte can address at most 256 objects. Width 8 is left out because shifting a
    // 64-bit value by 64 is undefined.
    if (reader.m_refSize < 8 && *objectCount > (quint64(1) << (8 * reader.m_refSize)))
        return std::nullopt;
    reader.m_objectCount = *objectCount;
    reader.m_root = *root;
    reader.m_tableOffset = qsizetype(*tableOffset);
    return reader;
}

std::optional<quint64> BinaryPlistReader::readUInt(qsizetype at, int size) const {
    // The result holds 8 bytes at most, so wider requests fail; uid() relies on this for markers
    // that declare 9 to 16 bytes.
    if (at < 0 || size > 8 || at > m_source.size() - size)
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const uchar *>(m_source.bytes(at, size));
    if (!bytes)
        return std::nullopt;
    // The most significant byte comes first: 0x01 0x2c gives 300, whatever the byte order of the
    // host.
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

std::optional<qsizetype> BinaryPlistReader::objectOffset(quint64 object) const {
    if (object >= m_objectCount)
        return std::nullopt;
    const auto offset = readUInt(m_tableOffset + qsizetype(object) * m_offsetSize, m_offsetSize);
    // An object must start after the header and before the offset table, so a table entry cannot
    // point into the table itself.
    if (!offset || *offset < quint64(headerSize) || *offset >= quint64(m_tableOffset))
        return std::nullopt;
    return qsizetype(*offset);
}

std::optional<BinaryPlistReader::Span> BinaryPlistReader::span(quint64 object) const {
    const auto offset = objectOffset(object);
    if (!offset)
        return std::nullopt;
    const auto markerByte = readUInt(*offset, 1);
    if (!markerByte)
        return std::nullopt;
    const auto marker = quint8(*markerByte);
    // The low nibble is the count for short objects: 0x53 is a string of 3 characters. For the
    // types not listed in `sized` it keeps its own meaning, such as a width exponent.
    Span result{marker, *offset + 1, quint64(marker & 0x0f)};
    const quint8 high = marker & 0xf0;
    const bool sized = high == 0x40 || high == 0x50 || high == 0x60 || high == 0xa0 ||
                       high == 0xc0 || high == 0xd0;
    if (sized && (marker & 0x0f) == 0x0f) {
        // The length follows as an integer object: 0x1n and 2^n bytes.
        const auto lengthMarker = readUInt(result.payload, 1);
        // Lengths wider than 8 bytes are refused. For 0x5f 0x10 0x14 the size is 1, the count
        // becomes 20 and the payload starts 3 bytes after the object's marker.
        if (!lengthMarker || (*lengthMarker & 0xf0) != 0x10 || (*lengthMarker & 0x0f) > 3)
            return std::nullopt;
        const int size = 1 << (*lengthMarker & 0x0f);
        const auto length = readUInt(result.payload + 1, size);
        if (!length)
            return std::nullopt;
        result.count = *length;
        result.payload += 1 + size;
    }
    // Every accessor that subtracts the payload position from m_tableOffset relies on this: a
    // negative difference would turn into a huge unsigned one and defeat its length check.
    // Equality is allowed, for an object with nothing after its marker.
    if (result.payload > m_tableOffset)
        return std::nullopt;
    return result;
}

BinaryPlistReader::Type BinaryPlistReader::type(quint64 object) const {
    const auto s = span(object);
    if (!s)
        return Type::invalid;
    // The result names the kind, not a promise that the accessor succeeds: marker 0x25 is reported
    // as real, yet real() accepts only 0x22 and 0x23.
    switch (s->marker & 0xf0) {
    case 0x00:
        return s->marker == 0x08 || s->marker == 0x09 ? Type::boolean : Type::other;
    case 0x10:
        return Type::integer;
    case 0x20:
        return Type::real;
    case 0x30:
        return s->marker == 0x33 ? Type::date : Type::invalid;
    case 0x40:
        return Type::data;
    case 0x50:
    case 0x60:
        return Type::string;
    case 0x80:
        return Type::uid;
    case 0xa0:
        return Type::array;
    case 0xc0:
        return Type::set;
    case 0xd0:
        return Type::dict;
    default:
        return Type::other;
    }
}

std::optional<bool> BinaryPlistReader::boolean(quint64 object) const {
    const auto s = span(object);
    if (!s || (s->marker != 0x08 && s->marker != 0x09))
        return std::nullopt;
    return s->marker == 0x09;
}

std::optional<qint64> BinaryPlistReader::integer(quint64 object) const {
    const auto s = span(object);
    if (!s || (s->marker & 0xf0) != 0x10)
        return std::nullopt;
    const int exponent = s->marker & 0x0f;
    if (exponent <= 3) {
        // 1, 2 and 4 byte integers are unsigned; 8 byte ones are two's complement.
        const auto value = readUInt(s->payload, 1 << exponent);
        if (!value)
            return std::nullopt;
        // Narrow values were zero-extended by readUInt(), so one byte 0xff gives 255, while eight
        // bytes of 0xff give -1.
        return qint64(*value);
    }
    if (exponent == 4) {
        // 16 bytes: accepted when the value fits in 64 signed bits.
        const auto high = readUInt(s->payload, 8);
        const auto low = readUInt(s->payload + 8, 8);
        if (!high || !low)
            return std::nullopt;
        const qint64 value = qint64(*low);
        // The high half must be the sign extension of the low half. A zero high half with the top
        // bit set in the low half means 2^63 or more, which would come out negative, so it fails.
        if ((*high == 0 && value >= 0) || (*high == ~quint64(0) && value < 0))
            return value;
    }
    return std::nullopt;
}

std::optional<BinaryPlistReader::WideInteger> BinaryPlistReader::wideInteger(quint64 object) const {
    const auto s = span(object);
    if (!s || (s->marker & 0xf0) != 0x10)
        return std::nullopt;
    const int exponent = s->marker & 0x0f;
    // Handled before integer() is asked, because that would refuse 16-byte values outside the
    // signed 64-bit range.
    if (exponent == 4) {
        const auto high = readUInt(s->payload, 8);
        const auto low = readUInt(s->payload + 8, 8);
        if (!high || !low)
            return std::nullopt;
        return WideInteger{*high, *low};
    }
    const auto value = integer(object);
    if (!value)
        return std::nullopt;
    // Sign-extends into the high half: -2 becomes all ones above and 0xfffffffffffffffe below.
    return WideInteger{*value < 0 ? ~quint64(0) : 0, quint64(*value)};
}

std::optional<double> BinaryPlistReader::real(quint64 object) const {
    const auto s = span(object);
    if (!s || (s->marker != 0x22 && s->marker != 0x23))
        return std::nullopt;
    const int size = s->marker == 0x22 ? 4 : 8;
    const auto bits = readUInt(s->payload, size);
    if (!bits)
        return std::nullopt;
    if (size == 4) {
        float value;
        // Narrowed first so that the copy takes the low four bytes on hosts of either byte order.
        // The copy reinterprets the bits; it does not convert the number.
        const auto narrow = quint32(*bits);
        std::memcpy(&value, &narrow, sizeof value);
        return double(value);
    }
    double value;
    std::memcpy(&value, &*bits, sizeof value);
    return value;
}

std::optional<quint64> BinaryPlistReader::uid(quint64 object) const {
    const auto s = span(object);
    if (!s || (s->marker & 0xf0) != 0x80)
        return std::nullopt;
    return readUInt(s->payload, (s->marker & 0x0f) + 1);
}

std::optional<double> BinaryPlistReader::date(quint64 object) const {
    const auto s = span(object);
    if (!s || s->marker != 0x33)
        return std::nullopt;
    const auto bits = readUInt(s->payload, 8);
    if (!bits)
        return std::nullopt;
    double value;
    std::memcpy(&value, &*bits, sizeof value);
    return value;
}

std::optional<QByteArray> BinaryPlistReader::data(quint64 object) const {
    const auto s = span(object);
    // The count is compared while still unsigned, so the cast below stays in range and copy() is
    // never asked for more than the space before the table. payload() and dataView() apply the
    // same test.
    if (!s || (s->marker & 0xf0) != 0x40 || s->count > quint64(m_tableOffset - s->payload))
        return std::nullopt;
    return m_source.copy(s->payload, qsizetype(s->count));
}

std::optional<PayloadBytes> BinaryPlistReader::payload(quint64 object) const {
    const auto s = span(object);
    if (!s || (s->marker & 0xf0) != 0x40 || s->count > quint64(m_tableOffset - s->payload))
        return std::nullopt;
    return m_source.payload(s->payload, qsizetype(s->count));
}

std::optional<QByteArrayView> BinaryPlistReader::dataView(quint64 object) const {
    const auto s = span(object);
    if (!s || (s->marker & 0xf0) != 0x40 || s->count > quint64(m_tableOffset - s->payload))
        return std::nullopt;
    const char *bytes = m_source.bytes(s->payload, qsizetype(s->count));
    if (!bytes)
        return std::nullopt;
    return QByteArrayView(bytes, qsizetype(s->count));
}

std::optional<QString> BinaryPlistReader::string(quint64 object) const {
    const auto s = span(object);
    if (!s)
        return std::nullopt;
    const quint64 available = quint64(m_tableOffset - s->payload);
    if ((s->marker & 0xf0) == 0x50) {
        if (s->count > available)
            return std::nullopt;
        const char *text = m_source.bytes(s->payload, qsizetype(s->count));
        if (!text)
            return std::nullopt;
        // The marker promises ASCII, so a higher byte fails the string instead of being mapped to
        // a Latin-1 character.
        for (quint64 i = 0; i < s->count; ++i) {
            if (quint8(text[i]) > 0x7f)
                return std::nullopt;
        }
        return QString::fromLatin1(text, qsizetype(s->count));
    }
    if ((s->marker & 0xf0) == 0x60) {
        // The count is in 2-byte units; halving the space avoids overflow in count * 2. With 9
        // bytes available, at most 4 units pass.
        if (s->count > available / 2)
            return std::nullopt;
        const char *units = m_source.bytes(s->payload, qsizetype(s->count) * 2);
        if (!units)
            return std::nullopt;
        QString text(qsizetype(s->count), Qt::Uninitialized);
        qFromBigEndian<char16_t>(units, qsizetype(s->count),
                                 reinterpret_cast<char16_t *>(text.data()));
        return text;
    }
    return std::nullopt;
}

std::optional<QList<quint64>> BinaryPlistReader::readRefs(qsizetype at, quint64 count) const {
    // `at` must not lie beyond the offset table, or the difference wraps. Passing this test also
    // bounds the reserve() below by the file's real size.
    if (count > quint64(m_tableOffset - at) / quint64(m_refSize))
        return std::nullopt;
    const auto *bytes =
        reinterpret_cast<const uchar *>(m_source.bytes(at, qsizetype(count) * m_refSize));
    if (!bytes)
        return std::nullopt;
    QList<quint64> refs;
    refs.reserve(qsizetype(count));
    for (quint64 i = 0; i < count; ++i, bytes += m_refSize) {
        quint64 ref = 0;
        for (int b = 0; b < m_refSize; ++b)
            ref = (ref << 8) | bytes[b];
        // One reference out of range fails the whole list, so callers never get a partial one.
        if (ref >= m_objectCount)
            return std::nullopt;
        refs.append(ref);
    }
    return refs;
}

std::optional<QList<quint64>> BinaryPlistReader::arrayElements(quint64 object) const {
    const auto s = span(object);
    // Sets are refused here; their elements are reached through elementCount() and elementRef().
    if (!s || (s->marker & 0xf0) != 0xa0)
        return std::nullopt;
    return readRefs(s->payload, s->count);
}

std::optional<BinaryPlistReader::DictEntries> BinaryPlistReader::dictEntries(quint64 object) const {
    const auto s = span(object);
    if (!s || (s->marker & 0xf0) != 0xd0 || s->count > quint64(m_tableOffset) / 2)
        return std::nullopt;
    auto keys = readRefs(s->payload, s->count);
    if (!keys)
        return std::nullopt;
    // The values follow the complete key list. Reading the keys first matters, because its success
    // proves that this start lies within the object area, as readRefs() requires.
    auto values = readRefs(s->payload + qsizetype(s->count) * m_refSize, s->count);
    if (!values)
        return std::nullopt;
    return DictEntries{std::move(*keys), std::move(*values)};
}

std::optional<quint64> BinaryPlistReader::elementCount(quint64 object) const {
    const auto s = span(object);
    if (!s)
        return std::nullopt;
    const quint8 high = s->marker & 0xf0;
    if (high != 0xa0 && high != 0xc0 && high != 0xd0)
        return std::nullopt;
    // Every reference must lie before the offset table, so a declared count is never
    // believed beyond what the file can hold.
    const quint64 refs = quint64(m_tableOffset - s->payload) / quint64(m_refSize);
    // A dictionary needs two references per pair, so room for 7 references allows at most 3 pairs.
    if (s->count > (high == 0xd0 ? refs / 2 : refs))
        return std::nullopt;
    return s->count;
}

std::optional<quint64> BinaryPlistReader::elementRef(quint64 object, quint64 index) const {
    const auto s = span(object);
    const auto count = elementCount(object);
    if (!s || !count)
        return std::nullopt;
    // For 3 pairs, indexes 0 to 2 are keys, 3 to 5 the matching values, and 6 fails. The value of
    // key i is at i plus the count.
    const quint64 refCount = (s->marker & 0xf0) == 0xd0 ? *count * 2 : *count;
    if (index >= refCount)
        return std::nullopt;
    // elementCount() has already shown that all these references fit before the table, so the
    // product cannot overflow.
    const auto ref = readUInt(s->payload + qsizetype(index) * m_refSize, m_refSize);
    if (!ref || *ref >= m_objectCount)
        return std::nullopt;
    return ref;
}
