#include "store/HistoryStore.h"

#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "store/OpenFile.h"
#include "store/SaveDebounce.h"
#include "store/SaveQueue.h"
#include "store/StoreFiles.h"
#include "store/plist/BinaryPlistFile.h"
#include "store/plist/PlistCodec.h"

#include <QDir>

#include <algorithm>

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

// The data folder and the saving machinery; absent when the store lives in memory only.
struct HistoryStore::Files {
    explicit Files(const QString &directory)
        : directory(directory)
        , historyPath(QDir(directory).filePath(StoreFiles::historyName))
        , slotsPath(QDir(directory).filePath(StoreFiles::slotsName))
        , slotSetsPath(QDir(directory).filePath(StoreFiles::slotSetsName)) {}

    const QString directory;
    const QString historyPath;
    const QString slotsPath;
    const QString slotSetsPath;
    std::unique_ptr<SaveDebounce> historyDelay;         // told of every history change
    std::optional<QList<ClipboardItem>> pendingHistory; // copy taken at the last change
    SaveQueue queue;                                    // declared last: destroyed first
};

namespace {

// Writes the file, then makes it the source of the large payloads just written: those
// captured since the last save leave memory, and those still read from an earlier file
// let it go (it was replaced, and lives on only while something reads from it).
template<typename Encode> SaveQueue::Write writeTo(const QString &path, Encode encode) {
    return [path, encode = std::move(encode)] {
        const PlistCodec::Encoded encoded = encode();
        QList<std::pair<PayloadBytes, qint64>> placed;
        const auto record = [&placed](const PayloadBytes &payload, qint64 offset) {
            if (payload.size() >= BinaryPlistFile::inMemoryBelow)
                placed.append({payload, offset});
        };
        const std::shared_ptr<const OpenFile> written =
            StoreFiles::writeAtomicallyAndKeepOpen(path, [&](const StoreFiles::Sink &sink) {
                placed.clear();
                return encoded.write(sink, record);
            });
        if (!written)
            return;
        for (const auto &[payload, offset] : placed)
            payload.relocate(written, offset);
    };
}

// Whether the clip's bytes are those it was captured with. Payloads held in memory are;
// those left in a file are read and hashed, since the file may have been rewritten in a
// way its identity does not show (its time set back).
bool isSound(const ClipboardItem &item) {
    const bool allInMemory =
        std::all_of(item.reps.cbegin(), item.reps.cend(),
                    [](const Representation &rep) { return rep.data.isInMemory(); });
    if (allInMemory)
        return true;
    const bool available =
        std::all_of(item.reps.cbegin(), item.reps.cend(),
                    [](const Representation &rep) { return rep.data.isAvailable(); });
    return available && ClipboardItem::hash(item.reps) == item.contentHash;
}

// A clip whose payloads no longer give its content hash is not written as if it were sound:
// it stays in memory for this run, and the file keeps only clips whose bytes are their own.
SaveQueue::Write historyWrite(const QString &path, QList<ClipboardItem> items) {
    return writeTo(path, [items = std::move(items)] {
        QList<ClipboardItem> sound;
        sound.reserve(items.size());
        std::copy_if(items.cbegin(), items.cend(), std::back_inserter(sound), isSound);
        return PlistCodec::encodeHistory(sound);
    });
}

SaveQueue::Write slotsWrite(const QString &path, const QList<std::optional<ClipboardItem>> &slots) {
    QList<StoredSlot> stored;
    for (const SlotSet::Entry &entry : SlotSet::entriesFrom(slots))
        stored.append({entry.index, entry.item});
    return writeTo(path, [stored = std::move(stored)] { return PlistCodec::encodeSlots(stored); });
}

SaveQueue::Write slotSetsWrite(const QString &path, QList<SlotSet> sets) {
    return writeTo(path, [sets = std::move(sets)] { return PlistCodec::encodeSlotSets(sets); });
}

// Reads one store file. A file that exists but cannot be read or decoded is set aside
// before anything could save over it; a missing file is simply an empty start.
template<typename Record>
std::optional<QList<Record>>
load(const QString &path, std::optional<QList<Record>> (*decode)(const BinaryPlistSource &)) {
    const BinaryPlistFile::Opened file = BinaryPlistFile::open(path);
    if (file.status == StoreFiles::ReadStatus::missing)
        return std::nullopt;
    auto decoded = file.status == StoreFiles::ReadStatus::ok ? decode(*file.file) : std::nullopt;
    if (!decoded)
        StoreFiles::setAside(path);
    return decoded;
}

} // namespace

HistoryStore::HistoryStore(std::optional<QString> appDataRoot, const Clock &clock,
                           Scheduler &scheduler, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_slots(slotCount) {
    if (!appDataRoot || appDataRoot->isEmpty())
        return;
    m_files = std::make_unique<Files>(StoreFiles::prepareDataFolder(*appDataRoot));
    m_files->historyDelay = std::make_unique<SaveDebounce>(
        scheduler, clock, historySaveDelaySeconds, historySaveDelaySeconds, [this] {
            if (m_files->pendingHistory) {
                m_files->queue.writeInBackground(
                    m_files->historyPath,
                    historyWrite(m_files->historyPath, std::move(*m_files->pendingHistory)));
                m_files->pendingHistory.reset();
            }
        });

    if (auto items = load(m_files->historyPath, PlistCodec::decodeHistory))
        m_items = std::move(*items);
    if (auto stored = load(m_files->slotsPath, PlistCodec::decodeSlots)) {
        for (const StoredSlot &slot : *stored) {
            if (slot.index >= 0 && slot.index < slotCount)
                m_slots[slot.index] = slot.item;
        }
    }
    if (auto sets = load(m_files->slotSetsPath, PlistCodec::decodeSlotSets))
        m_slotSets = std::move(*sets);
}

HistoryStore::~HistoryStore() {
    if (!m_files)
        return;
    // A history change still waiting for its delay is written now rather than lost; the
    // queue then waits for every write before the store goes away.
    m_files->historyDelay->cancel();
    if (m_files->pendingHistory) {
        m_files->queue.writeInBackground(
            m_files->historyPath,
            historyWrite(m_files->historyPath, std::move(*m_files->pendingHistory)));
    }
    m_files->queue.waitForWrites();
}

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

void HistoryStore::scheduleSave() {
    if (!m_files)
        return;
    m_files->pendingHistory = m_items;
    m_files->historyDelay->changed();
}

void HistoryStore::saveSlotsAsync() {
    if (m_files)
        m_files->queue.writeInBackground(m_files->slotsPath,
                                         slotsWrite(m_files->slotsPath, m_slots));
}

void HistoryStore::saveSlotSetsAsync() {
    if (m_files) {
        m_files->queue.writeInBackground(m_files->slotSetsPath,
                                         slotSetsWrite(m_files->slotSetsPath, m_slotSets));
    }
}

void HistoryStore::saveNow() {
    if (!m_files)
        return;
    m_files->historyDelay->cancel();
    m_files->pendingHistory.reset();
    m_files->queue.writeNow(m_files->historyPath, historyWrite(m_files->historyPath, m_items));
    m_files->queue.writeNow(m_files->slotsPath, slotsWrite(m_files->slotsPath, m_slots));
    m_files->queue.writeNow(m_files->slotSetsPath,
                            slotSetsWrite(m_files->slotSetsPath, m_slotSets));
}

std::optional<QString> HistoryStore::directory() const {
    if (!m_files)
        return std::nullopt;
    return m_files->directory;
}
