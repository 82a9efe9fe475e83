/*
 * Identifies a binary property list by its size and a hash of its tail, which it finds through the
 * trailer; a file too short, unreadable or with an impossible table offset gives no value.
 */
#include "store/journal/HistoryGeneration.h"

#include "model/PayloadSource.h"

#include <QtEndian>
#include <openssl/evp.h>

namespace {
constexpr qint64 trailerSize = 32;
constexpr qint64 headerSize = 8; // "bplist00"
} // namespace

std::optional<HistoryGeneration> HistoryGeneration::of(const PayloadSource &file) {
    const qint64 size = file.size();
    if (size < headerSize + trailerSize)
        return std::nullopt;
    char trailer[trailerSize];
    if (!file.read(trailer, size - trailerSize, trailerSize))
        return std::nullopt;
    // The trailer's last eight bytes hold the table's position, big-endian.
    const quint64 tableOffset = qFromBigEndian<quint64>(trailer + 24);
    // Compared unsigned, before the cast to qint64, so a huge offset cannot turn negative. In a
    // 1000-byte file, 8 to 968 pass, so the tail has 32 to 992 bytes.
    if (tableOffset < quint64(headerSize) || tableOffset > quint64(size - trailerSize))
        return std::nullopt;
    // The table and the trailer after it, which ends the file.
    QByteArray tail(size - qint64(tableOffset), Qt::Uninitialized);
    if (!file.read(tail.data(), qint64(tableOffset), tail.size()))
        return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(tail.constData(), size_t(tail.size()), digest, &length, EVP_sha256(), nullptr) !=
        1)
        return std::nullopt;
    return HistoryGeneration{size, QByteArray(reinterpret_cast<const char *>(digest), int(length))};
}
