#include "views/qml/ThumbImageProvider.h"

#include "views/ThumbCache.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// Qt Quick has no rounded clipping of its own without an extra module: the corners are
// cut out here, once per thumbnail size.
QImage roundedCorners(const QImage &image, qreal radius) {
    QImage rounded(image.size(), QImage::Format_ARGB32_Premultiplied);
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rounded.rect()), radius, radius);
    painter.setClipPath(shape);
    painter.drawImage(0, 0, image);
    return rounded;
}
} // namespace

ThumbImageProvider::ThumbImageProvider(ClipLookup lookup)
    : QQuickImageProvider(QQuickImageProvider::Image)
    , m_lookup(std::move(lookup)) {}

QImage ThumbImageProvider::requestImage(const QString &id, QSize *size,
                                        const QSize &requestedSize) {
    // "<clip id>" or "<clip id>/<corner radius>".
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    const QUuid clipId(slash < 0 ? id : id.left(slash));
    const qreal radius = slash < 0 ? 0 : id.mid(slash + 1).toDouble();
    std::optional<QImage> image = ThumbCache::shared().cached(clipId);
    if (!image) {
        if (const std::optional<ClipboardItem> item = m_lookup(clipId))
            image = ThumbCache::shared().image(*item);
    }
    if (!image)
        return {};
    QImage result = *image;
    if (requestedSize.width() > 0 && requestedSize.height() > 0) {
        result =
            result.scaled(requestedSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QRect crop((result.width() - requestedSize.width()) / 2,
                         (result.height() - requestedSize.height()) / 2, requestedSize.width(),
                         requestedSize.height());
        result = result.copy(crop);
    }
    if (radius > 0)
        result = roundedCorners(result, radius);
    if (size)
        *size = result.size();
    return result;
}
