/*
 * Turns image clips into small thumbnails on a background thread and remembers the outcome. A
 * request first looks for its key among the images, failures and pending keys; only an unknown key
 * starts a decode, whose worker stores the result and then queues the finished signal. One mutex
 * guards those containers and the decode counter.
 */
#include "views/ThumbCache.h"

#include "model/ImageDecoding.h"
#include "model/PasteboardTypes.h"

#include <QMutexLocker>

ThumbCache::ThumbCache(QObject *parent)
    : ThumbCache(Limits(), parent) {}

ThumbCache::ThumbCache(Limits limits, QObject *parent)
    : QObject(parent)
    , m_limits(limits)
    , m_images(limits.maxCostBytes)
    , m_failures(limits.maxFailures) {
    // One decode at a time: thumbnails are small, and the program shares the machine.
    m_decoders.setMaxThreadCount(1);
}

ThumbCache::~ThumbCache() {
    // Drops decodes still queued, then waits for the running one, because its job uses this
    // object's members.
    m_decoders.clear();
    m_decoders.waitForDone();
}

QString ThumbCache::keyOf(const QUuid &id, const QString &contentHash) {
    return id.toString(QUuid::WithoutBraces) + QLatin1Char('/') + contentHash;
}

ThumbCache::Lookup ThumbCache::lookupLocked(const QString &key) const {
    // The returned QImage shares its pixels with the cached one, so it stays valid after the cache
    // evicts the entry.
    if (const QImage *image = m_images.object(key))
        return {State::ready, *image};
    if (m_failures.contains(key))
        return {State::failed, {}};
    if (m_pending.contains(key))
        return {State::pending, {}};
    return {State::absent, {}};
}

ThumbCache::Lookup ThumbCache::lookup(const QUuid &id, const QString &contentHash) const {
    QMutexLocker lock(&m_mutex);
    return lookupLocked(keyOf(id, contentHash));
}

int ThumbCache::decodesStarted() const {
    QMutexLocker lock(&m_mutex);
    return m_decodesStarted;
}

ThumbCache::Lookup ThumbCache::request(const ClipboardItem &item) {
    const QString key = keyOf(item.id, item.contentHash);
    QList<PayloadBytes> payloads; // shared with the clip; read by the decoding thread
    for (const auto type : PasteboardTypes::imageTypesInOrder)
        if (const auto payload = item.data(type))
            payloads.append(*payload);

    QMutexLocker lock(&m_mutex);
    if (const Lookup known = lookupLocked(key); known.state != State::absent)
        return known;
    // Marked under the same lock as the lookup, so two threads asking at once cannot both start a
    // decode.
    m_pending.insert(key);
    ++m_decodesStarted;
    lock.unlock();

    m_decoders.start([this, key, payloads, id = item.id, hash = item.contentHash] {
        QImage thumbnail;
        for (const PayloadBytes &payload : payloads) {
            const std::optional<QByteArray> bytes = payload.load();
            if (!bytes)
                continue; // unreadable: like a payload that does not decode
            if (auto decoded = ImageDecoding::thumbnail(*bytes, m_limits.edge)) {
                thumbnail = std::move(*decoded);
                break;
            }
        }
        // Stored before the signal is queued, so a receiver of finished can look the result up.
        // With no payload, or none that decodes, the null image is recorded as a failure.
        store(key, thumbnail);
        const bool decoded = !thumbnail.isNull();
        QMetaObject::invokeMethod(
            this, [this, id, hash, decoded] { Q_EMIT finished(id, hash, decoded); },
            Qt::QueuedConnection);
    });
    return {State::pending, {}};
}

void ThumbCache::store(const QString &key, const QImage &thumbnail) {
    QMutexLocker lock(&m_mutex);
    m_pending.remove(key);
    // Failures cost 1 each, so their limit counts clips. Images cost their bytes: 64 × 64 at 4
    // bytes a pixel is 16384, so 8 MiB holds 512.
    if (thumbnail.isNull())
        m_failures.insert(key, new bool(true));
    else
        m_images.insert(key, new QImage(thumbnail),
                        std::max<qsizetype>(1, thumbnail.sizeInBytes()));
}
