#pragma once

#include "model/ClipboardItem.h"

#include <QQuickImageProvider>
#include <functional>
#include <optional>

// Serves "image://thumb/<clip id>" and "image://thumb/<clip id>/<corner radius>": the
// clip's image from ThumbCache, scaled to fill the size asked for (aspect ratio kept, the
// overflow cropped), with rounded corners when a radius is given. A clip without a
// decodable image yields a null image.
class ThumbImageProvider final : public QQuickImageProvider {
public:
    using ClipLookup = std::function<std::optional<ClipboardItem>(const QUuid &)>;

    explicit ThumbImageProvider(ClipLookup lookup);
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    ClipLookup m_lookup;
};
