/*
 * Answers image requests with thumbnails from the cache. A request returns an unfinished response
 * at once and queues the work to the cache's thread; there the clip is looked up and the response
 * is finished straight away, or connected to the cache's finished signal when a decode is pending.
 * Finishing shapes the image, stores it under the response's mutex and emits finished, after which
 * the texture or the error text can be read.
 */
#include "views/qml/ThumbImageProvider.h"

#include "views/ThumbCache.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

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

QImage shaped(QImage image, const QSize &requestedSize, qreal radius) {
    if (requestedSize.width() > 0 && requestedSize.height() > 0) {
        // Scales until both sides cover the target, then cuts the middle out: 128 × 64 for 30 × 30
        // becomes 60 × 30 and is cropped from x = 15. The radius is applied afterwards, so it
        // counts in pixels of the final size.
        image =
            image.scaled(requestedSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        image = image.copy((image.width() - requestedSize.width()) / 2,
                           (image.height() - requestedSize.height()) / 2, requestedSize.width(),
                           requestedSize.height());
    }
    return radius > 0 ? roundedCorners(image, radius) : image;
}

// One thumbnail on its way. Qt Quick deletes a response only after it has finished, so
// the cache's thread may finish it from there.
class ThumbResponse final : public QQuickImageResponse {
public:
    ThumbResponse(QSize requestedSize, qreal radius)
        : m_requestedSize(requestedSize)
        , m_radius(radius) {}

    void finish(const QImage &thumbnail) {
        {
            QMutexLocker lock(&m_mutex);
            // Only the first call counts; the signal connection can call again if the same clip is
            // decoded anew.
            if (m_finished)
                return;
            m_finished = true;
            if (!thumbnail.isNull())
                m_image = shaped(thumbnail, m_requestedSize, m_radius);
        }
        // Emitted with the mutex released, because a directly connected receiver may call
        // textureFactory, which locks the same non-recursive mutex.
        Q_EMIT finished();
    }

    QQuickTextureFactory *textureFactory() const override {
        QMutexLocker lock(&m_mutex);
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }

    QString errorString() const override {
        QMutexLocker lock(&m_mutex);
        return m_image.isNull() ? QStringLiteral("no thumbnail") : QString();
    }

private:
    const QSize m_requestedSize;
    const qreal m_radius;
    mutable QMutex m_mutex;
    bool m_finished = false;
    QImage m_image;
};

} // namespace

ThumbImageProvider::ThumbImageProvider(ThumbCache &cache, ClipLookup lookup)
    : m_cache(cache)
    , m_lookup(std::move(lookup)) {}

QQuickImageResponse *ThumbImageProvider::requestImageResponse(const QString &id,
                                                              const QSize &requestedSize) {
    // "<clip id>" or "<clip id>/<corner radius>".
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    const QUuid clipId(slash < 0 ? id : id.left(slash));
    // A suffix of /6 gives radius 6; without a slash, or with text that is no number, the radius
    // is 0 and the corners stay square.
    const qreal radius = slash < 0 ? 0 : id.mid(slash + 1).toDouble();
    auto *response = new ThumbResponse(requestedSize, radius);

    // The clip lists belong to the cache's (the main) thread: look there.
    ThumbCache *cache = &m_cache;
    QMetaObject::invokeMethod(
        cache,
        [cache, lookup = m_lookup, clipId, response = QPointer<ThumbResponse>(response)] {
            if (!response)
                return;
            const std::optional<ClipboardItem> item = lookup(clipId);
            if (!item || item->kind() != Kind::image) {
                response->finish({});
                return;
            }
            // A decode that ends right now is not missed: its finished signal is queued to this
            // same thread, so it goes out only after this function has connected.
            const ThumbCache::Lookup found = cache->request(*item);
            if (found.state != ThumbCache::State::pending) {
                response->finish(found.image);
                return;
            }
            // Finished in the response's thread, once the decode is done.
            QObject::connect(cache, &ThumbCache::finished, response.data(),
                             [cache, response = response.data(),
                              item = *item](const QUuid &doneId, const QString &doneHash) {
                                 // The signal reports every clip's decode, so both identifier and
                                 // hash must match. After a failed decode the lookup gives a null
                                 // image, which becomes the error answer.
                                 if (doneId == item.id && doneHash == item.contentHash)
                                     response->finish(
                                         cache->lookup(item.id, item.contentHash).image);
                             });
        },
        Qt::QueuedConnection);
    return response;
}
