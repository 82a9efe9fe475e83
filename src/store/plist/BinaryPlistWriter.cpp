/*
 * Turns a graph of objects, registered one by one, into the bytes of a binary property list. Each
 * add method appends to one list and returns the position there as the reference, so children are
 * added before the array or dictionary that names them. write then walks that list once in the
 * same order, noting where each object starts, and closes with the offset table and trailer. A
 * small buffering layer sits between write and the sink and keeps the running position on which
 * the offsets depend.
 */
#include "store/plist/BinaryPlistWriter.h"

#include <QtEndian>
#include <cstring>

namespace {

// Collects small pieces into a buffer and passes large payloads straight through.
class BufferedSink {
public:
    // Keeps a reference to the sink, which therefore has to outlive this object.
    explicit BufferedSink(const BinaryPlistWriter::Sink &sink)
        : m_sink(sink) {
        m_buffer.reserve(bufferSize);
    }

    // The position moves on before anything is delivered, so after a false return it no longer
    // matches what the sink received; write gives up at that point.
    bool put(const char *bytes, qsizetype size) {
        m_position += quint64(size);
        // A piece of 256 KiB or more skips the buffer, but the smaller pieces collected earlier
        // must go out first or the output would be out of order.
        if (size >= bufferSize)
            return flush() && m_sink(bytes, size);
        if (m_buffer.size() + size > bufferSize && !flush())
            return false;
        m_buffer.append(bytes, size);
        return true;
    }

    bool putByte(quint8 byte) { return put(reinterpret_cast<const char *>(&byte), 1); }

    // Fills the array from its last byte backwards, giving big-endian order: 0x1234 with size 2
    // becomes 12 34. The size may be at most 8, and higher bytes that do not fit are dropped, so
    // callers choose it with bytesFor.
    bool putUInt(quint64 value, int size) {
        char bytes[8];
        for (int i = size - 1; i >= 0; --i, value >>= 8)
            bytes[i] = char(value & 0xff);
        return put(bytes, size);
    }

    // Must run once more after the last put, since up to 256 KiB may still be waiting here.
    bool flush() {
        if (m_buffer.isEmpty())
            return true;
        const bool written = m_sink(m_buffer.constData(), m_buffer.size());
        m_buffer.clear();
        return written;
    }

    // Counts bytes still in the buffer as well as those delivered, so it is the true output offset
    // whatever has been flushed.
    quint64 position() const { return m_position; }

private:
    static constexpr qsizetype bufferSize = 256 * 1024;
    const BinaryPlistWriter::Sink &m_sink;
    QByteArray m_buffer;
    quint64 m_position = 0;
};

// Rounds up to a width of 1, 2, 4 or 8 because the format stores integer sizes as powers of two:
// 300 needs 2 bytes, 70000 needs 4.
int bytesFor(quint64 value) {
    if (value <= 0xff)
        return 1;
    if (value <= 0xffff)
        return 2;
    if (value <= 0xffffffff)
        return 4;
    return 8;
}

// The base-two logarithm of a width from bytesFor, as an integer marker stores it in its low bits.
int exponentFor(int size) {
    return size == 1 ? 0 : size == 2 ? 1 : size == 4 ? 2 : 3;
}

// Counts up to 14 fit in the low half of the marker: 3 with 0x50 gives 53. The value 15 is the
// sign that an integer object with the count follows, so 15 itself takes the long form too; 300
// with 0x40 gives 4f 11 01 2c.
bool putMarker(BufferedSink &out, quint8 high, quint64 count) {
    if (count < 15)
        return out.putByte(quint8(high | count));
    const int size = bytesFor(count);
    return out.putByte(quint8(high | 0x0f)) && out.putByte(quint8(0x10 | exponentFor(size))) &&
           out.putUInt(count, size);
}

} // namespace

// The reference is the index in m_objects. Nothing is removed or reordered later, so it stays
// valid and is also the object number in the file.
BinaryPlistWriter::Ref BinaryPlistWriter::append(Object object) {
    m_objects.append(std::move(object));
    return Ref(m_objects.size() - 1);
}

BinaryPlistWriter::Ref BinaryPlistWriter::addBoolean(bool value) {
    return append({Kind::boolean, value ? 1 : 0, 0, {}, {}, {}});
}

BinaryPlistWriter::Ref BinaryPlistWriter::addInteger(qint64 value) {
    return append({Kind::integer, value, 0, {}, {}, {}});
}

BinaryPlistWriter::Ref BinaryPlistWriter::addDate(double secondsSince2001) {
    return append({Kind::date, 0, secondsSince2001, {}, {}, {}});
}

BinaryPlistWriter::Ref BinaryPlistWriter::addData(const PayloadBytes &payload) {
    return append({Kind::data, 0, 0, {}, payload, {}});
}

// The lookup keeps repeated dictionary keys and type names down to one object each. Pure ASCII
// text, the empty string included, is stored one byte per character; a single other character
// switches the whole string to big-endian UTF-16.
BinaryPlistWriter::Ref BinaryPlistWriter::addString(const QString &text) {
    if (const auto found = m_strings.constFind(text); found != m_strings.cend())
        return *found;
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    Object object{ascii ? Kind::asciiString : Kind::utf16String, 0, 0, {}, {}, {}};
    if (ascii) {
        object.bytes = text.toLatin1();
    } else {
        object.bytes.resize(text.size() * 2);
        qToBigEndian<char16_t>(text.utf16(), text.size(), object.bytes.data());
    }
    const Ref ref = append(std::move(object));
    m_strings.insert(text, ref);
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::addArray(QList<Ref> elements) {
    return append({Kind::array, 0, 0, {}, {}, std::move(elements)});
}

// Keys and values go into one list, all keys first, as the format lays them out: a=1, b=2 becomes
// key a, key b, value 1, value 2. Both loops must run in the same order, since position alone
// pairs a key with its value.
BinaryPlistWriter::Ref BinaryPlistWriter::addDict(const QList<std::pair<QString, Ref>> &entries) {
    QList<Ref> refs;
    refs.reserve(entries.size() * 2);
    for (const auto &entry : entries)
        refs.append(addString(entry.first));
    for (const auto &entry : entries)
        refs.append(entry.second);
    return append({Kind::dict, 0, 0, {}, {}, std::move(refs)});
}

bool BinaryPlistWriter::write(Ref root, const Sink &sink, const Placed &placed) const {
    BufferedSink out(sink);
    // One width serves every reference in the file. It is taken from the object count, not the
    // highest index, so 256 objects already use 2 bytes although index 255 would fit in one.
    const int refSize = bytesFor(quint64(m_objects.size()));
    QList<quint64> offsets;
    offsets.reserve(m_objects.size());
    if (!out.put("bplist00", 8))
        return false;

    for (const Object &object : m_objects) {
        // Taken before the marker is written, because the offset table points at markers.
        offsets.append(out.position());
        bool written = true;
        switch (object.kind) {
        case Kind::boolean:
            written = out.putByte(object.integer ? 0x09 : 0x08);
            break;
        case Kind::integer: {
            // Negative values take the signed 8-byte form; others the smallest unsigned one.
            const int size = object.integer < 0 ? 8 : bytesFor(quint64(object.integer));
            // 200 comes out as 10 c8, and -1 as 13 followed by eight ff bytes.
            written = out.putByte(quint8(0x10 | exponentFor(size))) &&
                      out.putUInt(quint64(object.integer), size);
            break;
        }
        case Kind::date: {
            quint64 bits;
            // Copies the bit pattern instead of converting the number, so no precision is lost;
            // putUInt then puts it in big-endian order.
            std::memcpy(&bits, &object.date, sizeof bits);
            written = out.putByte(0x33) && out.putUInt(bits, 8);
            break;
        }
        case Kind::data:
            written = putMarker(out, 0x40, quint64(object.payload.size()));
            // Called after the marker, so the offset is that of the first payload byte. The
            // payload itself has not been written yet, which makes the offset usable only once
            // write has returned true.
            if (written && placed)
                placed(object.payload, qint64(out.position()));
            written = written && object.payload.stream([&out](const char *bytes, qsizetype size) {
                return out.put(bytes, size);
            });
            break;
        case Kind::asciiString:
            written = putMarker(out, 0x50, quint64(object.bytes.size())) &&
                      out.put(object.bytes.constData(), object.bytes.size());
            break;
        case Kind::utf16String:
            // The count is in UTF-16 units, not bytes: é alone has count 1 and takes 2 bytes.
            written = putMarker(out, 0x60, quint64(object.bytes.size() / 2)) &&
                      out.put(object.bytes.constData(), object.bytes.size());
            break;
        case Kind::array:
        case Kind::dict: {
            const quint8 high = object.kind == Kind::array ? 0xa0 : 0xd0;
            // A dictionary counts pairs, yet all its references follow: two entries give the
            // marker d2 and then four references.
            const qsizetype count =
                object.kind == Kind::array ? object.refs.size() : object.refs.size() / 2;
            written = putMarker(out, high, quint64(count));
            for (Ref ref : object.refs)
                written = written && out.putUInt(ref, refSize);
            break;
        }
        }
        if (!written)
            return false;
    }

    const quint64 tableOffset = out.position();
    // Every object starts before the table, so a width that holds the table's own offset holds
    // each entry.
    const int offsetSize = bytesFor(tableOffset);
    for (quint64 offset : offsets) {
        if (!out.putUInt(offset, offsetSize))
            return false;
    }
    // The trailer has a fixed size and sits at the very end, where a reader starts. The bytes not
    // set here stay zero; the object count, root and table offset are 8-byte big-endian numbers.
    char trailer[32] = {};
    trailer[6] = char(offsetSize);
    trailer[7] = char(refSize);
    qToBigEndian<quint64>(quint64(m_objects.size()), trailer + 8);
    qToBigEndian<quint64>(root, trailer + 16);
    qToBigEndian<quint64>(tableOffset, trailer + 24);
    return out.put(trailer, sizeof trailer) && out.flush();
}

// Gathers the entire output in memory, payloads included, unlike a write to a streaming sink.
QByteArray BinaryPlistWriter::toByteArray(Ref root) const {
    QByteArray bytes;
    write(root, [&bytes](const char *data, qsizetype size) {
        bytes.append(data, size);
        return true;
    });
    return bytes;
}
