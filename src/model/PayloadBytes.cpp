/*
 * Payload bytes live in one State shared by every copy, either in memory or as a range of a
 * PayloadSource; an empty payload has no State. Each reader first takes a Place, a snapshot made
 * under the mutex, and then reads without the lock, so slow file access holds nobody up.
 * relocate() changes the State under that same mutex, which moves all copies at once while readers
 * under way finish with their old Place.
 */
#include "model/PayloadBytes.h"

#include "model/PayloadSource.h"

#include <QHashFunctions>

#include <algorithm>
#include <mutex>

namespace {
// Streaming reads a file-backed payload in pieces of this size, so saving a large
// history never holds more than one piece of it.
constexpr qint64 streamPieceSize = 1024 * 1024;
} // namespace

struct PayloadBytes::State {
    explicit State(qint64 size)
        : size(size) {}

    // Fixed at construction, so size() can read it without taking the mutex.
    const qint64 size;
    mutable std::mutex mutex;
    QByteArray bytes;                            // while held in memory
    // A non-null source decides where reads go; `bytes` counts only while this is null.
    std::shared_ptr<const PayloadSource> source; // while in a file
    qint64 offset = 0;
};

// Where the bytes are at one moment: taken under the lock, used without it. The source
// stays open as long as a reader holds it, even if the payload moves meanwhile.
struct PayloadBytes::Place {
    QByteArray bytes;
    std::shared_ptr<const PayloadSource> source;
    qint64 offset = 0;
    qint64 size = 0;

    // The caller keeps `from` and `length` within `size`: the copy from memory has no check of its
    // own.
    bool read(char *into, qint64 from, qint64 length) const {
        if (!source) {
            std::copy_n(bytes.constData() + from, length, into);
            return true;
        }
        return source->read(into, offset + from, length);
    }
};

PayloadBytes::PayloadBytes(QByteArray bytes) {
    if (bytes.isEmpty())
        return;
    m_state = std::make_shared<State>(bytes.size());
    m_state->bytes = std::move(bytes);
}

PayloadBytes PayloadBytes::inSource(std::shared_ptr<const PayloadSource> source, qint64 offset,
                                    qint64 size) {
    PayloadBytes payload;
    // A negative size also gives the empty payload, so a State always has a size above zero.
    if (size <= 0)
        return payload;
    payload.m_state = std::make_shared<State>(size);
    payload.m_state->source = std::move(source);
    payload.m_state->offset = offset;
    return payload;
}

PayloadBytes::Place PayloadBytes::place() const {
    if (!m_state)
        return {};
    std::lock_guard lock(m_state->mutex);
    // Copying the byte array only shares its data, so the lock is held briefly even for a large
    // payload.
    return {m_state->bytes, m_state->source, m_state->offset, m_state->size};
}

qint64 PayloadBytes::size() const {
    return m_state ? m_state->size : 0;
}

bool PayloadBytes::isInMemory() const {
    return !place().source;
}

std::optional<QByteArray> PayloadBytes::load() const {
    const Place where = place();
    if (!where.source)
        return where.bytes;
    QByteArray bytes(where.size, Qt::Uninitialized);
    if (!where.read(bytes.data(), 0, where.size))
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> PayloadBytes::prefix(qint64 length) const {
    const Place where = place();
    // Asking for 10 bytes of a 4-byte payload gives 4, and a negative length gives none.
    length = std::clamp<qint64>(length, 0, where.size);
    if (!where.source)
        return where.bytes.first(length);
    QByteArray bytes(length, Qt::Uninitialized);
    if (!where.read(bytes.data(), 0, length))
        return std::nullopt;
    return bytes;
}

bool PayloadBytes::stream(const Sink &sink) const {
    const Place where = place();
    if (where.size == 0)
        return true;
    // Bytes in memory reach the sink in one call, whatever their size.
    if (!where.source)
        return sink(where.bytes.constData(), where.bytes.size());
    QByteArray piece(std::min(where.size, streamPieceSize), Qt::Uninitialized);
    // A payload of 2.5 MiB goes out as 1 MiB, 1 MiB and 0.5 MiB, all through the same buffer, so
    // the sink must not keep the pointer.
    for (qint64 at = 0; at < where.size;) {
        const qint64 length = std::min(where.size - at, streamPieceSize);
        if (!where.read(piece.data(), at, length) || !sink(piece.constData(), length))
            return false;
        at += length;
    }
    return true;
}

bool PayloadBytes::isAvailable() const {
    const Place where = place();
    // Subtracting avoids the overflow that offset + size could cause. With 100 bytes in the source
    // and an offset of 90, a 20-byte payload is unavailable, since only 10 remain.
    return !where.source || where.source->size() - where.offset >= where.size;
}

void PayloadBytes::relocate(std::shared_ptr<const PayloadSource> source, qint64 offset) const {
    // Without a new source the held bytes must stay, or nothing could deliver them.
    if (!m_state || !source)
        return;
    QByteArray released;
    std::shared_ptr<const PayloadSource> previous;
    {
        std::lock_guard lock(m_state->mutex);
        released.swap(m_state->bytes);
        previous.swap(m_state->source);
        m_state->source = std::move(source);
        m_state->offset = offset;
    }
    // What was held goes away here, outside the lock.
}

bool operator==(const PayloadBytes &a, const PayloadBytes &b) {
    if (a.m_state == b.m_state)
        return true;
    if (a.size() != b.size())
        return false;
    // The two locks are taken one after the other, never together, so comparing a with b while
    // another thread compares b with a cannot deadlock.
    const PayloadBytes::Place first = a.place();
    const PayloadBytes::Place second = b.place();
    if (first.source && first.source == second.source && first.offset == second.offset)
        return true;
    const auto firstBytes = a.load();
    const auto secondBytes = b.load();
    return firstBytes && secondBytes && *firstBytes == *secondBytes;
}

// Hashes the content and not the place, so equal bytes in memory and in a file hash alike. An
// unreadable payload hashes as an empty one.
size_t qHash(const PayloadBytes &payload, size_t seed) noexcept {
    return qHash(payload.load().value_or(QByteArray()), seed);
}
