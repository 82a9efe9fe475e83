#pragma once

#include "model/ClipboardItem.h"

#include <QQuickAsyncImageProvider>
#include <functional>
#include <optional>

class ThumbCache;

// Serves "image://thumb/<clip id>" and "image://thumb/<clip id>/<corner radius>": the
// clip's thumbnail from the cache, scaled to fill the size asked for (aspect ratio kept, the
// overflow cropped), with rounded corners when a radius is given. Answers asynchronously:
// the clip is looked up and the cache asked in the cache's thread, which never decodes; a
// clip without a decodable image answers with an error, so the Image shows nothing.
class ThumbImageProvider final : public QQuickAsyncImageProvider {
public:
    // Called in the cache's thread.
    using ClipLookup = std::function<std::optional<ClipboardItem>(const QUuid &)>;

    ThumbImageProvider(ThumbCache &cache, ClipLookup lookup);
    QQuickImageResponse *requestImageResponse(const QString &id,
                                              const QSize &requestedSize) override;

private:
    ThumbCache &m_cache;
    ClipLookup m_lookup;
};
