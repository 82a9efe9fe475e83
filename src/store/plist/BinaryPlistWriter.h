#pragma once

#include "model/PayloadBytes.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>

// Builds a binary property list ("bplist00") object by object and streams it out.
// Payloads are held as shared PayloadBytes: those in memory are handed to the sink as
// they are, those still in a file are streamed from it piece by piece, so writing a
// history of large clips copies no payload and never holds one whole. Dates are written as
// the 8-byte floating-point seconds of the format, so a double time round-trips
// exactly.
class BinaryPlistWriter {
public:
    using Ref = quint64;
    // Receives the output in order; returns false to stop the writing.
    using Sink = std::function<bool(const char *bytes, qsizetype size)>;
    // Told where in the output each data object's bytes begin.
    using Placed = std::function<void(const PayloadBytes &payload, qint64 offset)>;

    Ref addBoolean(bool value);
    Ref addInteger(qint64 value);
    Ref addDate(double secondsSince2001);
    Ref addData(const PayloadBytes &payload);
    Ref addString(const QString &text); // equal strings share one object
    Ref addArray(QList<Ref> elements);
    Ref addDict(const QList<std::pair<QString, Ref>> &entries);

    // Writes the whole property list with `root` as its top object. False when the sink
    // refuses or a payload can no longer be read.
    bool write(Ref root, const Sink &sink, const Placed &placed = {}) const;
    QByteArray toByteArray(Ref root) const;

private:
    enum class Kind : quint8 {
        boolean,
        integer,
        date,
        data,
        asciiString,
        utf16String,
        array,
        dict
    };
    struct Object {
        Kind kind;
        qint64 integer = 0; // also the boolean
        double date = 0;
        QByteArray bytes;     // encoded string
        PayloadBytes payload; // data
        QList<Ref> refs;      // array elements, or dictionary keys then values
    };
    Ref append(Object object);

    QList<Object> m_objects;
    QHash<QString, Ref> m_strings;
};
