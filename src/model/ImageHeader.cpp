#include "model/ImageHeader.h"

#include "model/TiffDirectory.h"

#include <QtEndian>

#include <cmath>
#include <limits>

namespace {

constexpr double pointsPerInch = 72;
constexpr double centimetresPerInch = 2.54;
constexpr qint64 maxDimension = std::numeric_limits<qint32>::max();

quint16 bigEndian16(QByteArrayView bytes, qsizetype at) {
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(bytes.data() + at));
}
quint32 bigEndian32(QByteArrayView bytes, qsizetype at) {
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(bytes.data() + at));
}

bool validSize(qint64 width, qint64 height) {
    return width > 0 && height > 0 && width <= maxDimension && height <= maxDimension;
}

// Writers store whole dots per inch converted to a metric unit (72 dpi is 2835 dots per
// metre), so a metric resolution is turned back into whole dots per inch; otherwise a
// 72 dpi image would come out a point short of its pixel size.
std::optional<double> wholeDpi(double dotsPerInch) {
    const double rounded = std::round(dotsPerInch);
    return rounded >= 1 ? std::optional<double>(rounded) : std::nullopt;
}

std::optional<double> inchResolution(double dotsPerInch) {
    return std::isfinite(dotsPerInch) && dotsPerInch >= 1 ? std::optional<double>(dotsPerInch)
                                                          : std::nullopt;
}

// Resolution of a TIFF directory (a TIFF file or a JPEG's EXIF block) into the header.
void takeTiffResolution(const TiffDirectory &directory, ImageHeader &header) {
    if (!directory.xResolution || !directory.yResolution || directory.resolutionUnit == 1)
        return;
    if (directory.resolutionUnit == 3) {
        header.dpiX = wholeDpi(*directory.xResolution * centimetresPerInch);
        header.dpiY = wholeDpi(*directory.yResolution * centimetresPerInch);
    } else {
        header.dpiX = inchResolution(*directory.xResolution);
        header.dpiY = inchResolution(*directory.yResolution);
    }
    if (!header.dpiX || !header.dpiY)
        header.dpiX = header.dpiY = std::nullopt;
}

// PNG: IHDR first, pHYs (if any) before the first IDAT. Every chunk up to there must lie
// within the bytes.
std::optional<ImageHeader> readPng(QByteArrayView bytes) {
    constexpr qsizetype signatureLength = 8;
    constexpr qsizetype chunkFraming = 12; // length, type, CRC
    qsizetype at = signatureLength;
    ImageHeader header;
    bool sawHeader = false;
    while (bytes.size() - at >= chunkFraming) {
        const qint64 length = bigEndian32(bytes, at);
        const QByteArrayView type = bytes.sliced(at + 4, 4);
        if (length > bytes.size() - at - chunkFraming)
            return std::nullopt;
        const qsizetype data = at + 8;
        if (!sawHeader) {
            if (type != "IHDR" || length < 13)
                return std::nullopt;
            const qint64 width = bigEndian32(bytes, data);
            const qint64 height = bigEndian32(bytes, data + 4);
            if (!validSize(width, height))
                return std::nullopt;
            header.pixels = QSize(int(width), int(height));
            sawHeader = true;
        } else if (type == "pHYs" && length >= 9) {
            constexpr quint8 perMetre = 1;
            if (quint8(bytes.at(data + 8)) == perMetre) {
                header.dpiX = wholeDpi(bigEndian32(bytes, data) * centimetresPerInch / 100);
                header.dpiY = wholeDpi(bigEndian32(bytes, data + 4) * centimetresPerInch / 100);
                if (!header.dpiX || !header.dpiY)
                    header.dpiX = header.dpiY = std::nullopt;
            }
        } else if (type == "IDAT") {
            return header;
        }
        at = data + length + 4;
    }
    return std::nullopt; // no image data
}

// JPEG: segments up to the first frame header (SOFn), with the resolution of the JFIF
// segment or, where JFIF states none, of the EXIF block.
std::optional<ImageHeader> readJpeg(QByteArrayView bytes) {
    ImageHeader header;
    std::optional<TiffDirectory> exif;
    bool jfifResolution = false;
    qsizetype at = 2;
    while (at + 4 <= bytes.size()) {
        if (quint8(bytes.at(at)) != 0xFF)
            return std::nullopt;
        const quint8 marker = quint8(bytes.at(at + 1));
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2; // markers without a segment
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)
            return std::nullopt; // end of image or scan data before any frame header
        const qsizetype length = bigEndian16(bytes, at + 2);
        const qsizetype data = at + 4;
        if (length < 2 || data + length - 2 > bytes.size())
            return std::nullopt;
        const QByteArrayView segment = bytes.sliced(data, length - 2);
        const bool frameHeader =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader) {
            if (segment.size() < 5)
                return std::nullopt;
            const qint64 height = bigEndian16(segment, 1);
            const qint64 width = bigEndian16(segment, 3);
            if (!validSize(width, height))
                return std::nullopt;
            header.pixels = QSize(int(width), int(height));
            if (exif) {
                header.quarterTurned = exif->orientation >= 5;
                if (!jfifResolution)
                    takeTiffResolution(*exif, header);
            }
            return header;
        }
        if (marker == 0xE0 && segment.size() >= 12 &&
            segment.startsWith(QByteArrayView("JFIF\0", 5))) {
            const quint8 units = quint8(segment.at(7)); // 0: aspect ratio only
            const double x = bigEndian16(segment, 8);
            const double y = bigEndian16(segment, 10);
            if (units == 1) {
                header.dpiX = inchResolution(x);
                header.dpiY = inchResolution(y);
            } else if (units == 2) {
                header.dpiX = wholeDpi(x * centimetresPerInch);
                header.dpiY = wholeDpi(y * centimetresPerInch);
            }
            jfifResolution = header.dpiX && header.dpiY;
            if (!jfifResolution)
                header.dpiX = header.dpiY = std::nullopt;
        } else if (marker == 0xE1 && !exif && segment.startsWith(QByteArrayView("Exif\0\0", 6))) {
            exif = TiffDirectory::read(segment.sliced(6));
        }
        at = data + length - 2;
    }
    return std::nullopt;
}

std::optional<ImageHeader> readTiff(QByteArrayView bytes) {
    const std::optional<TiffDirectory> directory = TiffDirectory::read(bytes);
    if (!directory || !directory->width || !directory->height ||
        !validSize(*directory->width, *directory->height))
        return std::nullopt;
    ImageHeader header;
    header.pixels = QSize(int(*directory->width), int(*directory->height));
    header.quarterTurned = directory->orientation >= 5;
    takeTiffResolution(*directory, header);
    return header;
}

// GIF: the logical screen size; GIF states no resolution.
std::optional<ImageHeader> readGif(QByteArrayView bytes) {
    if (bytes.size() < 10)
        return std::nullopt;
    const auto *at = reinterpret_cast<const uchar *>(bytes.data());
    const qint64 width = qFromLittleEndian<quint16>(at + 6);
    const qint64 height = qFromLittleEndian<quint16>(at + 8);
    if (!validSize(width, height))
        return std::nullopt;
    ImageHeader header;
    header.pixels = QSize(int(width), int(height));
    return header;
}

int truncatedPoints(int pixels, std::optional<double> dpi) {
    if (!dpi)
        return pixels;
    // The epsilon keeps an exact quotient computed a hair low from dropping a point.
    const double points = std::floor(pixels * pointsPerInch / *dpi + 1e-9);
    return int(std::min<double>(points, maxDimension));
}

} // namespace

std::optional<ImageHeader> ImageHeader::read(QByteArrayView bytes) {
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return readPng(bytes);
    if (bytes.startsWith("\xFF\xD8"))
        return readJpeg(bytes);
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return readGif(bytes);
    if (bytes.startsWith("II") || bytes.startsWith("MM"))
        return readTiff(bytes);
    return std::nullopt;
}

QSize ImageHeader::displaySize() const {
    const QSize shown(truncatedPoints(pixels.width(), dpiX),
                      truncatedPoints(pixels.height(), dpiY));
    return quarterTurned ? shown.transposed() : shown;
}
