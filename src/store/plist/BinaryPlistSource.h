#pragma once

#include "model/PayloadBytes.h"

#include <QByteArray>
#include <optional>

// The bytes a BinaryPlistReader decodes. The reader checks every range against size()
// before it asks for it, so a source only has to deliver or refuse.
class BinaryPlistSource {
public:
    virtual ~BinaryPlistSource() = default;

    virtual qsizetype size() const = 0;
    // `length` bytes from `offset`, valid as long as the source lives; null when they
    // cannot be read.
    virtual const char *bytes(qsizetype offset, qsizetype length) const = 0;
    // The range as a payload of its own, copied once; absent when it cannot be read.
    virtual std::optional<QByteArray> copy(qsizetype offset, qsizetype length) const = 0;
    // The range as a clip's payload. A source in memory copies it; a file may leave it
    // where it is, to be read when it is needed.
    virtual std::optional<PayloadBytes> payload(qsizetype offset, qsizetype length) const {
        auto bytes = copy(offset, length);
        if (!bytes)
            return std::nullopt;
        return PayloadBytes(std::move(*bytes));
    }
    // Whether every byte the source had when it was opened can still be read: checked
    // after a decode that left payloads in place without reading them.
    virtual bool isComplete() const { return true; }
};
