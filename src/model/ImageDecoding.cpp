#include "model/ImageDecoding.h"

#include "model/ImageHeader.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <cmath>

namespace {

constexpr QByteArrayView pngSignature("\x89PNG\r\n\x1A\n");

// Every chunk, up to IEND, lies within the bytes.
bool pngChunksFit(QByteArrayView bytes) {
    constexpr qsizetype chunkFraming = 12; // length, type, CRC
    qsizetype at = pngSignature.size();
    while (bytes.size() - at >= chunkFraming) {
        const qint64 length =
            qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(bytes.data() + at));
        if (length > bytes.size() - at - chunkFraming)
            return false;
        if (bytes.sliced(at + 4, 4) == "IEND")
            return true;
        at += chunkFraming + length;
    }
    return false;
}

// A reader over the bytes, which stay owned by the caller and alive while it reads.
class BoundedReader {
public:
    explicit BoundedReader(QByteArrayView bytes)
        : m_bytes(QByteArray::fromRawData(bytes.data(), bytes.size()))
        , m_buffer(&m_bytes)
        , m_reader(&m_buffer) {
        m_reader.setAllocationLimit(ImageDecoding::allocationLimitMiB);
        m_reader.setAutoTransform(true);
    }
    QImageReader &reader() { return m_reader; }

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    QImageReader m_reader;
};

// The part of an image of `size` that lies in the edge × edge square at its centre.
QRect centredSquare(QSize size, int edge) {
    const int width = std::min(edge, size.width());
    const int height = std::min(edge, size.height());
    return QRect((size.width() - width) / 2, (size.height() - height) / 2, width, height);
}

QImage coveringSquare(const QImage &image, int edge) {
    QImage scaled = image;
    if (image.width() > edge && image.height() > edge)
        scaled = image.scaled(edge, edge, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy(centredSquare(scaled.size(), edge));
}

std::optional<QImage> read(QImageReader &reader) {
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace

namespace ImageDecoding {

bool mayDecode(QByteArrayView bytes) {
    if (bytes.startsWith(pngSignature))
        return ImageHeader::read(bytes).has_value() && pngChunksFit(bytes);
    return !bytes.isEmpty();
}

std::optional<QImage> decode(QByteArrayView bytes) {
    if (!mayDecode(bytes))
        return std::nullopt;
    BoundedReader bounded(bytes);
    return read(bounded.reader());
}

std::optional<QSize> uprightSize(QByteArrayView bytes) {
    if (!mayDecode(bytes))
        return std::nullopt;
    BoundedReader bounded(bytes);
    QImageReader &reader = bounded.reader();
    const QSize stored = reader.size();
    if (stored.isEmpty())
        return std::nullopt;
    if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        return stored.transposed();
    return stored;
}

std::optional<QImage> fitted(QByteArrayView bytes, QSize bound) {
    if (bound.isEmpty() || !mayDecode(bytes))
        return std::nullopt;
    BoundedReader bounded(bytes);
    QImageReader &reader = bounded.reader();
    // The size as stored: the reader scales before it turns the image upright.
    const QSize stored = reader.size();
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize box = turned ? bound.transposed() : bound;
    if (stored.isValid() && (stored.width() > box.width() || stored.height() > box.height()))
        reader.setScaledSize(stored.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    std::optional<QImage> image = read(reader);
    // Where the format could not tell its size first, the image is scaled here.
    if (image && (image->width() > bound.width() || image->height() > bound.height()))
        *image = image->scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

std::optional<QImage> thumbnail(QByteArrayView bytes, int edge) {
    if (edge <= 0 || !mayDecode(bytes))
        return std::nullopt;
    BoundedReader bounded(bytes);
    QImageReader &reader = bounded.reader();
    // The reader scales and cuts while decoding where the format can (JPEG decodes at an
    // eighth, a quarter or half its size), after decoding where it cannot.
    const QSize stored = reader.size();
    if (stored.isValid()) {
        const double scale =
            std::max(double(edge) / stored.width(), double(edge) / stored.height());
        if (scale < 1) {
            const QSize scaled(int(std::ceil(stored.width() * scale)),
                               int(std::ceil(stored.height() * scale)));
            reader.setScaledSize(scaled);
            reader.setScaledClipRect(centredSquare(scaled, edge));
        } else if (stored.width() > edge || stored.height() > edge) {
            reader.setClipRect(centredSquare(stored, edge));
        }
    }
    std::optional<QImage> image = read(reader);
    // Where the format could not tell its size first, or told another than it decoded to
    // (a GIF's screen is not its frame), the square is made here.
    if (image && (image->width() > edge || image->height() > edge))
        *image = coveringSquare(*image, edge);
    return image;
}

} // namespace ImageDecoding
