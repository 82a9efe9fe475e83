#pragma once

#include <QByteArrayView>
#include <QSize>
#include <optional>

// What an image file's header says about it: its size in pixels, the resolution it states
// and whether it is shown turned by a quarter. Read from the bytes before the pixel data
// (PNG, JPEG, TIFF and GIF), so it costs the same for any image size and never hands the
// bytes to a decoder.
struct ImageHeader {
    QSize pixels;               // as stored, before any turn
    std::optional<double> dpiX; // dots per inch, when the file states a resolution
    std::optional<double> dpiY;
    bool quarterTurned = false; // EXIF or TIFF orientation 5 to 8: width and height swap

    // The header, or absent when the bytes are not one of the four formats or their header
    // is damaged (a PNG chunk before the image data that claims more bytes than there are
    // counts as damaged: a decoder would try to allocate what it claims).
    static std::optional<ImageHeader> read(QByteArrayView bytes);

    // The size the image is shown at, width and height swapped for a quarter turn: in
    // points (1/72 inch) where the file states its resolution, in pixels otherwise. Whole
    // numbers, truncated toward zero.
    QSize displaySize() const;
};
