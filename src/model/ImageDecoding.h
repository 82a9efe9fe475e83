#pragma once

#include <QByteArrayView>
#include <QImage>
#include <optional>

// Decoding of image payloads that no payload can make expensive. A PNG whose chunks claim
// more bytes than it holds never reaches the decoder: the PNG library reserves what a chunk
// claims before reading it (a 277-byte file claiming 1 GiB costs 1 GB and seconds). The
// decoder may allocate at most `allocationLimitMiB` for pixels, and images are turned
// upright as their orientation says.
namespace ImageDecoding {
inline constexpr int allocationLimitMiB = 128;

// Whether the bytes may be handed to the image decoder at all.
bool mayDecode(QByteArrayView bytes);

// The whole image.
std::optional<QImage> decode(QByteArrayView bytes);

// The size of the image as it is shown (turned upright as its orientation says), from its
// header; absent where the format cannot tell it without decoding, or the bytes may not be
// decoded at all.
std::optional<QSize> uprightSize(QByteArrayView bytes);

// The image scaled while decoding to fit within `bound` (aspect ratio kept) where it is
// larger: the pixels of an image too large to decode whole stay within the limit. An image
// that fits keeps its size.
std::optional<QImage> fitted(QByteArrayView bytes, QSize bound);

// The image scaled while decoding (where the format can, as JPEG can) to cover an
// edge × edge square, then cut to that square around its centre: what a glyph shows.
// An image smaller than the square keeps its size.
std::optional<QImage> thumbnail(QByteArrayView bytes, int edge);
} // namespace ImageDecoding
