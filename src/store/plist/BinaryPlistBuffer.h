/*
 * Serves a property list from one byte array it owns: bytes() points into that array and copy()
 * duplicates a range, and neither checks the range against size().
 */
#pragma once

#include "store/plist/BinaryPlistSource.h"

// A property list already in memory.
class BinaryPlistBuffer final : public BinaryPlistSource {
public:
    explicit BinaryPlistBuffer(QByteArray bytes)
        : m_bytes(std::move(bytes)) {}

    qsizetype size() const override { return m_bytes.size(); }
    const char *bytes(qsizetype offset, qsizetype) const override {
        return m_bytes.constData() + offset;
    }
    std::optional<QByteArray> copy(qsizetype offset, qsizetype length) const override {
        return QByteArray(m_bytes.constData() + offset, length);
    }

private:
    QByteArray m_bytes;
};
