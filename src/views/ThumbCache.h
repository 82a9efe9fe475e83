#pragma once

#include "model/ClipboardItem.h"

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QUuid>
#include <optional>

// The process-wide cache of decoded clip images, shared by history rows and hot-slot
// tiles so that a clip's image is decoded once, not at every redraw. Entries are keyed
// by clip identifier; a clip's payloads never change, so an entry never goes stale.
// The cache may drop old entries when it grows large (a dropped entry is decoded
// again on its next use). Safe to use from the image-loading threads of Qt Quick.
class ThumbCache {
public:
    // Stand-in for the memory pressure that evicts entries elsewhere: beyond this many
    // bytes of decoded pixels the least recently used images go.
    static constexpr qsizetype maxCostBytes = 256 * 1024 * 1024;

    static ThumbCache &shared();

    // The clip's decoded image: from the cache, else decoded and stored. Absent (and
    // nothing stored) when the clip has no image that decodes.
    std::optional<QImage> image(const ClipboardItem &item);
    std::optional<QImage> cached(const QUuid &id) const;
    bool contains(const QUuid &id) const;
    void clear();

private:
    ThumbCache();

    mutable QMutex m_mutex;
    QCache<QUuid, QImage> m_images;
};
