#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>

// The central directory of a zip archive: what each entry holds, told by the archive
// itself (name, CRC-32 and size of the uncompressed bytes), without unpacking anything.
// Every offset is checked against the bytes. Archives split over several disks and zip64
// archives (sizes or counts beyond 32 and 16 bits) are not read.
struct ZipEntry {
    QByteArray name; // as stored, UTF-8 or the archive's code page
    quint32 crc32 = 0;
    quint32 uncompressedSize = 0;

    friend bool operator==(const ZipEntry &, const ZipEntry &) = default;
};

namespace ZipDirectory {

// The entries in the order of the central directory; absent when `zip` holds no
// complete, consistent central directory in its last end-of-directory record.
std::optional<QList<ZipEntry>> read(QByteArrayView zip);

} // namespace ZipDirectory
