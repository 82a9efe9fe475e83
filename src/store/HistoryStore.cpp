#include "HistoryStore.h"

#include "Clock.h"

namespace {

// Names and set names are stored without surrounding white space and line breaks;
// nothing left means no name.
std::optional<QString> trimmedOrAbsent(const QString &text) {
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

qsizetype indexOfId(const QList<ClipboardItem> &items, const QUuid &id) {
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].id == id)
            return i;
    }
    return -1;
}

qsizetype indexOfSet(const QList<SlotSet> &sets, const QUuid &id) {
    for (qsizetype i = 0; i < sets.size(); ++i) {
        if (sets[i].id == id)
            return i;
    }
    return -1;
}

} // namespace

struct HistoryStore::Files {};

HistoryStore::HistoryStore(std::optional<QString> appDataRoot, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_slots(slotCount) {
    Q_UNUSED(appDataRoot);
}

HistoryStore::~HistoryStore() = default;

void HistoryStore::add(const ClipboardItem &item) {
    qsizetype existing = -1;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].contentHash == item.contentHash) {
            existing = i;
            break;
        }
    }
    if (existing >= 0) {
        // A re-copy keeps the clip it found (identity, source, pin, name); only the
        // time of the copy is new.
        ClipboardItem moved = m_items.takeAt(existing);
        moved.copiedAt = item.copiedAt;
        m_items.prepend(std::move(moved));
    } else {
        m_items.prepend(item);
    }
    trim();
    Q_EMIT itemsChanged();
    scheduleSave();
}

void HistoryStore::trim() {
    qsizetype unpinnedSeen = 0;
    m_items.removeIf([&unpinnedSeen](const ClipboardItem &item) {
        return !item.isPinned && ++unpinnedSeen > maxUnpinnedItems;
    });
}

void HistoryStore::togglePin(const ClipboardItem &item) {
    const qsizetype index = indexOfId(m_items, item.id);
    if (index < 0)
        return;
    m_items[index].isPinned = !m_items[index].isPinned;
    Q_EMIT itemsChanged();
    scheduleSave();
}

void HistoryStore::setName(const std::optional<QString> &name, const QUuid &id) {
    const std::optional<QString> newName = name ? trimmedOrAbsent(*name) : std::nullopt;

    const qsizetype index = indexOfId(m_items, id);
    if (index >= 0) {
        m_items[index].customName = newName;
        Q_EMIT itemsChanged();
    }
    bool slotRenamed = false;
    for (std::optional<ClipboardItem> &slot : m_slots) {
        if (slot && slot->id == id) {
            slot->customName = newName;
            slotRenamed = true;
        }
    }
    if (slotRenamed)
        Q_EMIT slotsChanged();
    scheduleSave();
    saveSlotsAsync();
}

void HistoryStore::remove(const ClipboardItem &item) {
    const QUuid id = item.id;
    if (m_items.removeIf([&id](const ClipboardItem &entry) { return entry.id == id; }) > 0)
        Q_EMIT itemsChanged();
    scheduleSave();
}

void HistoryStore::clearUnpinned() {
    if (m_items.removeIf([](const ClipboardItem &entry) { return !entry.isPinned; }) > 0)
        Q_EMIT itemsChanged();
    scheduleSave();
}

void HistoryStore::clearAll() {
    if (!m_items.isEmpty()) {
        m_items.clear();
        Q_EMIT itemsChanged();
    }
    scheduleSave();
}

std::optional<ClipboardItem> HistoryStore::item(const QUuid &id) const {
    const qsizetype index = indexOfId(m_items, id);
    if (index >= 0)
        return m_items[index];
    for (const std::optional<ClipboardItem> &slot : m_slots) {
        if (slot && slot->id == id)
            return slot;
    }
    return std::nullopt;
}

void HistoryStore::setSlot(qsizetype index, const std::optional<ClipboardItem> &item) {
    if (index < 0 || index >= slotCount)
        return;
    m_slots[index] = item;
    Q_EMIT slotsChanged();
    saveSlotsAsync();
}

bool HistoryStore::hasFilledSlots() const {
    for (const std::optional<ClipboardItem> &slot : m_slots) {
        if (slot)
            return true;
    }
    return false;
}

void HistoryStore::saveCurrentSlotsAsSet(const QString &name) {
    const std::optional<QString> trimmed = trimmedOrAbsent(name);
    if (!trimmed)
        return;
    m_slotSets.prepend(
        SlotSet{QUuid::createUuid(), *trimmed, m_clock.now(), SlotSet::entriesFrom(m_slots)});
    Q_EMIT slotSetsChanged();
    saveSlotSetsAsync();
}

void HistoryStore::updateSlotSet(const QUuid &id) {
    const qsizetype index = indexOfSet(m_slotSets, id);
    if (index < 0)
        return;
    m_slotSets[index].entries = SlotSet::entriesFrom(m_slots);
    m_slotSets[index].savedAt = m_clock.now();
    Q_EMIT slotSetsChanged();
    saveSlotSetsAsync();
}

void HistoryStore::renameSlotSet(const QUuid &id, const QString &name) {
    const std::optional<QString> trimmed = trimmedOrAbsent(name);
    if (!trimmed)
        return;
    const qsizetype index = indexOfSet(m_slotSets, id);
    if (index < 0)
        return;
    m_slotSets[index].name = *trimmed;
    Q_EMIT slotSetsChanged();
    saveSlotSetsAsync();
}

void HistoryStore::applySlotSet(const QUuid &id) {
    const qsizetype index = indexOfSet(m_slotSets, id);
    if (index < 0)
        return;
    m_slots = m_slotSets[index].slotsArray(slotCount);
    Q_EMIT slotsChanged();
    saveSlotsAsync();
}

void HistoryStore::deleteSlotSet(const QUuid &id) {
    if (m_slotSets.removeIf([&id](const SlotSet &set) { return set.id == id; }) > 0)
        Q_EMIT slotSetsChanged();
    saveSlotSetsAsync();
}

void HistoryStore::scheduleSave() {}

void HistoryStore::saveSlotsAsync() {}

void HistoryStore::saveSlotSetsAsync() {}

void HistoryStore::saveNow() {}

std::optional<QString> HistoryStore::directory() const {
    return std::nullopt;
}
