#pragma once

#include "model/PayloadSource.h"

// A store file kept open for reading, the source of the payloads that stay in it. Its
// bytes are read with pread, never mapped: a file cut short behind the program's back
// then means a failed read, not a SIGBUS. The program's own saves replace a store file
// by renaming a new one over it, so an open file keeps the content it had.
class OpenFile final : public PayloadSource {
public:
    // Takes over `descriptor`, which must be open for reading.
    explicit OpenFile(int descriptor)
        : m_descriptor(descriptor) {}
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;
    ~OpenFile() override;

    bool read(char *into, qint64 offset, qint64 length) const override;
    qint64 size() const override;

private:
    const int m_descriptor;
};
