#pragma once

// What the store benchmarks share: a ~100 MB history and a folder for their files.

#include "model/ClipboardItem.h"

#include <QDir>
#include <QList>
#include <QRandomGenerator>
#include <QTemporaryDir>

// ~100 MB: 300 clips, each a ~340 KB image payload plus a short text.
inline QList<ClipboardItem> largeHistory() {
    static QList<ClipboardItem> items = [] {
        QList<ClipboardItem> result;
        for (int i = 0; i < 300; ++i) {
            QByteArray image(340 * 1024, Qt::Uninitialized);
            QRandomGenerator(i).fillRange(reinterpret_cast<quint32 *>(image.data()),
                                          image.size() / 4);
            result.append(ClipboardItem::make(
                {{0, QStringLiteral("public.png"), image},
                 {0, QStringLiteral("public.utf8-plain-text"), QByteArray::number(i)}},
                700000000.0 + i * 1.25, QStringLiteral("Viewer"), QStringLiteral("viewer")));
        }
        return result;
    }();
    return items;
}

inline QTemporaryDir &benchFolder() {
    // Beside the user's data, on the same file system as the real store files.
    static QTemporaryDir folder(QDir::homePath() + QStringLiteral("/.bench-store-XXXXXX"));
    return folder;
}
