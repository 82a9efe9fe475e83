#pragma once

#include <QtGlobal>

// Where the bytes of payloads that are not held in memory live: an open file whose
// regions hold them. Reads may come from any thread.
class PayloadSource {
public:
    virtual ~PayloadSource() = default;

    // Fills `into` with the `length` bytes at `offset`; false when the source cannot
    // deliver all of them (a file cut short or changed behind the program's back).
    virtual bool read(char *into, qint64 offset, qint64 length) const = 0;
    // The number of bytes the source holds now.
    virtual qint64 size() const = 0;
};
