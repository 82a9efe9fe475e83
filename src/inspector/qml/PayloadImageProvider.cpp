/*
 * Serves the inspector's images to Qt Quick: it fetches the encoded bytes from the adapter by
 * address, decodes them to fit a bound, enlarges a result smaller than the request, and returns it
 * with rounded corners. The image is null when the address is no longer current or the bytes do
 * not decode.
 */
#include "inspector/qml/PayloadImageProvider.h"

#include "inspector/PayloadDecoder.h"
#include "inspector/qml/InspectorQmlAdapter.h"
#include "model/ImageDecoding.h"

#include <QPainter>
#include <QPainterPath>

PayloadImageProvider::PayloadImageProvider(const InspectorQmlAdapter &inspector)
    : QQuickImageProvider(QQuickImageProvider::Image)
    , m_inspector(inspector) {}

QImage PayloadImageProvider::requestImage(const QString &id, QSize *size,
                                          const QSize &requestedSize) {
    const std::optional<QByteArray> bytes =
        m_inspector.imageBytes(QStringLiteral("image://payload/") + id);
    if (!bytes)
        return {};
    // Each side is capped on its own: a request of 3000 × 300 gives a bound of 2048 × 300.
    const QSize bound = requestedSize.width() > 0 && requestedSize.height() > 0
                            ? requestedSize.boundedTo(PayloadDecoder::imageBound)
                            : PayloadDecoder::imageBound;
    std::optional<QImage> image = ImageDecoding::fitted(*bytes, bound);
    if (!image)
        return {};
    // A small image is shown larger: smoothed here, where the scene would show its pixels.
    if (requestedSize.width() > image->width() && requestedSize.height() > image->height())
        *image = image->scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage rounded(image->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with uninitialized pixels; the corners outside the clip path are never
    // painted and keep this fill.
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rounded.rect()), cornerRadius, cornerRadius);
    painter.setClipPath(shape);
    painter.drawImage(0, 0, *image);
    painter.end();
    if (size)
        *size = rounded.size();
    return rounded;
}
