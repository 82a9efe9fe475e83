#pragma once

#include "model/ClipboardItem.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// A named snapshot of the hot-slot layout; it keeps its own copies of the clips.
struct SlotSet {
    struct Entry {
        qint64 index = 0; // slot position the clip was in
        ClipboardItem item;
        friend bool operator==(const Entry &, const Entry &) = default;
    };

    QUuid id;
    QString name;
    double savedAt = 0; // seconds since 2001-01-01 UTC
    QList<Entry> entries;

    friend bool operator==(const SlotSet &, const SlotSet &) = default;

    // The filled positions of a slot list, in ascending order.
    static QList<Entry> entriesFrom(const QList<std::optional<ClipboardItem>> &slots);

    // The entries spread over `count` slots; later entries win, out-of-range ones drop.
    QList<std::optional<ClipboardItem>> slotsArray(qsizetype count) const;
};
