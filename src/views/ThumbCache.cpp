#include "views/ThumbCache.h"

#include <QMutexLocker>

ThumbCache &ThumbCache::shared() {
    static ThumbCache cache;
    return cache;
}

ThumbCache::ThumbCache()
    : m_images(maxCostBytes) {}

std::optional<QImage> ThumbCache::image(const ClipboardItem &item) {
    if (auto hit = cached(item.id))
        return hit;
    // Decode outside the lock: two threads may decode the same clip once each, which is
    // cheaper than holding every other lookup behind a large decode.
    std::optional<QImage> decoded = item.image();
    if (!decoded || decoded->isNull())
        return std::nullopt;
    QMutexLocker lock(&m_mutex);
    const qsizetype cost = std::max<qsizetype>(1, decoded->sizeInBytes());
    m_images.insert(item.id, new QImage(*decoded), cost);
    return decoded;
}

std::optional<QImage> ThumbCache::cached(const QUuid &id) const {
    QMutexLocker lock(&m_mutex);
    if (const QImage *image = m_images.object(id))
        return *image;
    return std::nullopt;
}

bool ThumbCache::contains(const QUuid &id) const {
    QMutexLocker lock(&m_mutex);
    return m_images.contains(id);
}

void ThumbCache::clear() {
    QMutexLocker lock(&m_mutex);
    m_images.clear();
}
