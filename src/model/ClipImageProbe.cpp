#include "model/ClipImageProbe.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {
struct Cache {
    QMutex mutex;
    QHash<QString, std::optional<QSize>> sizes; // key: id + content hash
};

Cache &cache() {
    static Cache instance;
    return instance;
}
} // namespace

namespace ClipImageProbe {

std::optional<QSize> size(const QUuid &clipId, const QString &contentHash,
                          const std::function<std::optional<QSize>()> &decode) {
    // The content hash joins the key because a clip read from a file carries whatever
    // hash the file holds; the id alone could pair with other bytes.
    const QString key = clipId.toString(QUuid::WithoutBraces) + contentHash;
    {
        QMutexLocker lock(&cache().mutex);
        const auto found = cache().sizes.constFind(key);
        if (found != cache().sizes.constEnd())
            return *found;
    }
    const std::optional<QSize> decoded = decode();
    QMutexLocker lock(&cache().mutex);
    cache().sizes.insert(key, decoded);
    return decoded;
}

void clear() {
    QMutexLocker lock(&cache().mutex);
    cache().sizes.clear();
}

} // namespace ClipImageProbe
