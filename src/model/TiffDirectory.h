#pragma once

#include <QByteArrayView>
#include <optional>

// The first image directory of a TIFF structure (a TIFF file, or the EXIF block of a
// JPEG): the few tags that give an image's size, resolution and orientation. Every offset
// is checked against the bytes; values of the wrong type count as absent.
struct TiffDirectory {
    std::optional<quint32> width;      // ImageWidth
    std::optional<quint32> height;     // ImageLength
    std::optional<double> xResolution; // per resolution unit
    std::optional<double> yResolution;
    quint16 resolutionUnit = 2; // 1 none, 2 inch (the default), 3 centimetre
    quint16 orientation = 1;    // 1 to 8, as EXIF numbers them

    // Absent when the bytes do not start with a TIFF header or its first directory does
    // not fit in them.
    static std::optional<TiffDirectory> read(QByteArrayView tiff);
};
