/*
 * Short builders for the pasteboard items and representations that the capture tests compare, with
 * toString overloads that QCOMPARE picks up for its failure messages.
 */
#pragma once

#include "model/ClipboardItem.h"
#include "model/PasteboardTypes.h"
#include "platform/Pasteboard.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QtTest>

Q_DECLARE_METATYPE(PasteboardItem)
Q_DECLARE_METATYPE(Representation)

// Pasteboard content and clips as the capture tests write them, below; first the
// readable failure messages for their comparisons.
inline char *toString(const Representation &rep) {
    // QTest frees the returned text with delete[], so it is allocated by QTest::toString. At most
    // 24 bytes are shown, in hex: the bytes of "abc" appear as 3 bytes: 616263.
    return QTest::toString(
        QStringLiteral("{%1, %2, %3 bytes: %4}")
            .arg(rep.itemIndex)
            .arg(rep.type)
            .arg(rep.data.size())
            .arg(QString::fromLatin1(rep.data.prefix(24).value_or(QByteArray()).toHex())));
}

inline char *toString(const PasteboardItem &item) {
    QStringList entries;
    for (const PasteboardItem::Entry &entry : item.entries) {
        entries << (entry.data
                        ? QStringLiteral("%1 (%2 bytes)").arg(entry.type).arg(entry.data->size())
                        : QStringLiteral("%1 (no bytes)").arg(entry.type));
    }
    return QTest::toString(QLatin1Char('[') + entries.join(QLatin1String(", ")) + QLatin1Char(']'));
}

inline PasteboardItem::Entry entry(QLatin1StringView type, const QByteArray &data) {
    return {type, data};
}

// A type that is announced without data. This differs from entry() with an empty array, where the
// data is there and has length zero.
inline PasteboardItem::Entry entryWithoutBytes(QLatin1StringView type) {
    return {type, std::nullopt};
}

// The marker has empty data, not absent data, and comparisons tell the two apart.
inline PasteboardItem::Entry markerEntry() {
    return {PasteboardTypes::internalMarker, QByteArray()};
}

inline PasteboardItem pasteboardItem(QList<PasteboardItem::Entry> entries) {
    return PasteboardItem{std::move(entries)};
}

inline Representation rep(qint64 itemIndex, QLatin1StringView type, const QByteArray &data) {
    return {itemIndex, type, data};
}
