#pragma once

#include <QByteArray>
#include <functional>
#include <memory>
#include <optional>

class PayloadSource;

// The bytes of one representation: held in memory (a fresh capture) or left in the
// file they were loaded from and read when someone needs them, so that a large history
// costs no memory at rest. Copies share one state: when a save has written the bytes
// to a new file, relocate() makes every copy read them from there and lets go of what
// was held. Reading can fail when the file was cut short or changed behind the
// program's back; then the payload is unreadable, never garbage and never a crash.
// Safe to copy and read from several threads.
class PayloadBytes {
public:
    using Sink = std::function<bool(const char *bytes, qsizetype size)>;

    PayloadBytes() = default;
    PayloadBytes(QByteArray bytes); // NOLINT: a payload is naturally made from its bytes
    PayloadBytes(const char *bytes)
        : PayloadBytes(QByteArray(bytes)) {}
    // `size` bytes at `offset` in `source`.
    static PayloadBytes inSource(std::shared_ptr<const PayloadSource> source, qint64 offset,
                                 qint64 size);

    qint64 size() const;
    bool isEmpty() const { return size() == 0; }
    bool isInMemory() const;

    // The whole payload; absent when its file no longer holds it.
    std::optional<QByteArray> load() const;
    // At most the first `length` bytes.
    std::optional<QByteArray> prefix(qint64 length) const;
    // Hands the bytes to `sink` in order, in pieces of bounded size; false when reading
    // fails or the sink refuses.
    bool stream(const Sink &sink) const;
    // Whether the source still holds every byte; reads nothing.
    bool isAvailable() const;

    // The same bytes are now at `offset` in `source` too: read them from there. The
    // bytes are not read to check; the caller has just written them there.
    void relocate(std::shared_ptr<const PayloadSource> source, qint64 offset) const;

    // Whether both are copies of one payload (and so hold the same bytes); reads nothing.
    bool isSameAs(const PayloadBytes &other) const { return m_state == other.m_state; }

    // Equal bytes. Payloads in the same place are equal without reading; otherwise both
    // are read, and one that cannot be read equals nothing but itself.
    friend bool operator==(const PayloadBytes &a, const PayloadBytes &b);
    friend bool operator!=(const PayloadBytes &a, const PayloadBytes &b) { return !(a == b); }

private:
    struct State;
    struct Place;
    Place place() const;

    std::shared_ptr<State> m_state; // null: empty
};

// Hashes the bytes, reading them when they are in a file.
size_t qHash(const PayloadBytes &payload, size_t seed = 0) noexcept;
