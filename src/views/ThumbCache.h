#pragma once

#include "model/ClipboardItem.h"

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QUuid>

// Thumbnails of image clips for history rows and hot-slot tiles. Each is decoded once, on
// a worker thread, scaled while decoding to cover an edge × edge square: a glyph is 30
// points, so a 4032 × 3024 photo costs a 64 × 64 image, not 46 MB of pixels. Entries are
// keyed by clip identifier and content hash (a clip read from a file carries whatever hash
// the file holds, so the identifier alone could pair with other bytes); their pixels are
// bounded, the least recently used going first; a clip whose image does not decode is
// remembered so that it is not tried again. Safe to use from any thread; `finished` is
// emitted in the thread the cache lives in.
class ThumbCache : public QObject {
    Q_OBJECT
public:
    struct Limits {
        int edge = 64;                            // pixels: a 30-point glyph at twice the density
        qsizetype maxCostBytes = 8 * 1024 * 1024; // pixels of the thumbnails kept
        qsizetype maxFailures = 4096;             // clips remembered as not decoding
    };
    enum class State { absent, pending, ready, failed };
    struct Lookup {
        State state = State::absent;
        QImage image; // null unless ready
    };

    explicit ThumbCache(QObject *parent = nullptr);
    explicit ThumbCache(Limits limits, QObject *parent = nullptr);
    ~ThumbCache() override; // waits for the decode in progress

    // The clip's thumbnail when it is ready or known not to decode. Otherwise starts
    // decoding it (once, however often it is asked for) and answers `pending`; `finished`
    // follows. Never decodes in the calling thread.
    Lookup request(const ClipboardItem &item);
    // What is known without starting anything.
    Lookup lookup(const QUuid &id, const QString &contentHash) const;
    const Limits &limits() const { return m_limits; }
    // How many decodes have been started since the cache was made.
    int decodesStarted() const;

Q_SIGNALS:
    void finished(const QUuid &id, const QString &contentHash, bool decoded);

private:
    static QString keyOf(const QUuid &id, const QString &contentHash);
    Lookup lookupLocked(const QString &key) const;
    void store(const QString &key, const QImage &thumbnail);

    const Limits m_limits;
    mutable QMutex m_mutex;
    QCache<QString, QImage> m_images;
    QCache<QString, bool> m_failures;
    QSet<QString> m_pending;
    int m_decodesStarted = 0;
    QThreadPool m_decoders;
};
