/*
 * Draws the adapter's current image through a rounded clip, after scaling so the radius counts in
 * output pixels; the id is ignored.
 */
#include "inspector/qml/PayloadImageProvider.h"

#include "inspector/qml/InspectorQmlAdapter.h"

#include <QPainter>
#include <QPainterPath>

PayloadImageProvider::PayloadImageProvider(const InspectorQmlAdapter &inspector)
    : QQuickImageProvider(QQuickImageProvider::Image)
    , m_inspector(inspector) {}

QImage PayloadImageProvider::requestImage(const QString &, QSize *size,
                                          const QSize &requestedSize) {
    QImage image = m_inspector.payloadImage();
    if (image.isNull())
        return {};
    // With only one side given, such as 200×0, the image keeps its full size; 400×200 asked for at
    // 100×100 becomes 100×50.
    if (requestedSize.width() > 0 && requestedSize.height() > 0)
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage rounded(image.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and the corners outside the clip are never painted.
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rounded.rect()), cornerRadius, cornerRadius);
    painter.setClipPath(shape);
    painter.drawImage(0, 0, image);
    painter.end();
    if (size)
        *size = rounded.size();
    return rounded;
}
