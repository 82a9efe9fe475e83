/*
 * Converts between a full slot list and its filled entries: A, empty, B becomes 0:A and 2:B, and
 * slotsArray(3) restores the gap.
 */
#include "store/SlotSet.h"

QList<SlotSet::Entry> SlotSet::entriesFrom(const QList<std::optional<ClipboardItem>> &slots) {
    QList<Entry> entries;
    for (qsizetype index = 0; index < slots.size(); ++index) {
        if (slots[index])
            entries.append({index, *slots[index]});
    }
    return entries;
}

QList<std::optional<ClipboardItem>> SlotSet::slotsArray(qsizetype count) const {
    QList<std::optional<ClipboardItem>> slots(count);
    for (const Entry &entry : entries) {
        if (entry.index >= 0 && entry.index < count)
            slots[entry.index] = entry.item;
    }
    return slots;
}
