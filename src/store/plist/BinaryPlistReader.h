#pragma once

#include "store/plist/BinaryPlistSource.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

// Random access to the objects of a binary property list ("bplist00"), checked as it
// goes: every offset, length and reference is bounds-checked before use, so a damaged
// or hostile file yields a failure and never a read outside the source or an
// allocation sized by a declared count. Bytes the source cannot deliver fail the same way. Objects
// are addressed by their index in the offset table; the reader follows no references by itself.
class BinaryPlistReader {
public:
    enum class Type {
        invalid,
        boolean,
        integer,
        real,
        date,
        data,
        string,
        array,
        set,
        dict,
        uid,
        other
    };
    // An integer of up to 16 bytes as two's complement halves; 1, 2 and 4 byte integers
    // are unsigned, 8 byte ones signed, 16 byte ones span both words.
    struct WideInteger {
        quint64 high = 0;
        quint64 low = 0;
    };

    // Checks the header, the trailer and the offset table. The source must outlive
    // the reader.
    static std::optional<BinaryPlistReader> open(const BinaryPlistSource &source);

    quint64 root() const { return m_root; }
    quint64 objectCount() const { return m_objectCount; }

    Type type(quint64 object) const;
    std::optional<bool> boolean(quint64 object) const;
    std::optional<qint64> integer(quint64 object) const;
    std::optional<WideInteger> wideInteger(quint64 object) const;
    std::optional<double> real(quint64 object) const; // 4 or 8 byte floating point
    std::optional<quint64> uid(quint64 object) const;
    std::optional<double> date(quint64 object) const; // seconds since 2001-01-01 UTC
    std::optional<QByteArray> data(quint64 object) const;
    // The same bytes as the source hands out payloads: possibly left in its file.
    std::optional<PayloadBytes> payload(quint64 object) const;
    // The same bytes without a copy, valid as long as the source lives.
    std::optional<QByteArrayView> dataView(quint64 object) const;
    std::optional<QString> string(quint64 object) const;
    // Object references of an array, or of a dictionary's keys and values.
    std::optional<QList<quint64>> arrayElements(quint64 object) const;
    struct DictEntries {
        QList<quint64> keys;
        QList<quint64> values;
    };
    std::optional<DictEntries> dictEntries(quint64 object) const;

    // Element by element access for walkers that must not copy a whole reference list:
    // the count of an array, a set or a dictionary (its number of pairs), and the
    // reference at `index` (below the count: an element or a key; from the count on,
    // the dictionary's values).
    std::optional<quint64> elementCount(quint64 object) const;
    std::optional<quint64> elementRef(quint64 object, quint64 index) const;

private:
    BinaryPlistReader(const BinaryPlistSource &source)
        : m_source(source) {}

    struct Span {
        quint8 marker;
        qsizetype payload; // first byte after the marker and any length integer
        quint64 count;     // element count or byte length, from the low nibble or the length
    };
    std::optional<qsizetype> objectOffset(quint64 object) const;
    std::optional<Span> span(quint64 object) const;
    std::optional<quint64> readUInt(qsizetype at, int size) const;
    std::optional<QList<quint64>> readRefs(qsizetype at, quint64 count) const;

    const BinaryPlistSource &m_source;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_root = 0;
    qsizetype m_tableOffset = 0;
};
