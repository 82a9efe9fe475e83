/*
 * Holds the clip list, the slots and the named slot sets in memory, and saves them in the
 * background. A mutation changes memory, emits its signal and then hands over the save: list
 * changes go to HistorySaver as single records, while slots and sets are copied and their file
 * rewritten whole through the queue. Results of those writes return to this object's thread as
 * queued calls and end in noteWritten, which reports when saving starts to fail and when it works
 * again. Without a data folder m_files stays null, and the same mutations run with nothing saved.
 */
#include "store/HistoryStore.h"

#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "store/HistorySaver.h"
#include "store/OpenFile.h"
#include "store/SaveQueue.h"
#include "store/StoreFiles.h"
#include "store/plist/BinaryPlistFile.h"
#include "store/plist/PlistCodec.h"

#include <QDir>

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
    std::unique_ptr<HistorySaver> history;
    SaveQueue queue; // declared last: destroyed first, after every write has finished
};

namespace {

// Writes the file, then makes it the source of the large payloads just written: those
// captured since the last save leave memory, and those still read from an earlier file
// let it go (it was replaced, and lives on only while something reads from it). Returns 0
// or the errno of the failure.
template<typename Encode> std::function<int()> writeTo(const QString &path, Encode encode) {
    // The closure owns its path and its data, so it can run on the queue's thread while the store
    // goes on changing. Encoding happens in there too, which leaves the caller only the copying of
    // the list.
    return [path, encode = std::move(encode)] {
        const PlistCodec::Encoded encoded = encode();
        QList<std::pair<PayloadBytes, qint64>> placed;
        const auto record = [&placed](const PayloadBytes &payload, qint64 offset) {
            // Smaller payloads are not given a place in the file and stay as they are.
            if (payload.size() >= BinaryPlistFile::inMemoryBelow)
                placed.append({payload, offset});
        };
        int error = 0;
        const std::shared_ptr<const OpenFile> written = StoreFiles::writeAtomicallyAndKeepOpen(
            path,
            [&](const StoreFiles::Sink &sink) {
                // Should the callback run again, offsets from the earlier attempt must not remain
                // in the list.
                placed.clear();
                return encoded.write(sink, record);
            },
            &error);
        // On failure no payload is relocated: each keeps its present source, as there is no
        // finished file to read from.
        if (!written)
            return error;
        for (const auto &[payload, offset] : placed)
            payload.relocate(written, offset);
        return 0;
    };
}

std::function<int()> slotsWrite(const QString &path,
                                const QList<std::optional<ClipboardItem>> &slots) {
    QList<StoredSlot> stored;
    // Each entry is stored with its slot index, which is how the constructor puts a clip back in
    // its own slot when others are empty.
    for (const SlotSet::Entry &entry : SlotSet::entriesFrom(slots))
        stored.append({entry.index, entry.item});
    return writeTo(path, [stored = std::move(stored)] { return PlistCodec::encodeSlots(stored); });
}

std::function<int()> slotSetsWrite(const QString &path, QList<SlotSet> sets) {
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
    // A file that could not be read takes the same path as one that does not decode: both leave no
    // value and are set aside. The caller gets the same absent result as for a missing file and
    // starts empty.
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
    // Leaves m_files null, which is the mark of a store in memory only; every save checks for it.
    if (!appDataRoot || appDataRoot->isEmpty())
        return;
    m_files = std::make_unique<Files>(StoreFiles::prepareDataFolder(*appDataRoot));
    // The callback hands out the list as it is at the moment of the call, so a compaction sees the
    // changes made up to then.
    m_files->history = std::make_unique<HistorySaver>(m_files->directory, m_files->queue, scheduler,
                                                      clock, [this] { return m_items; });
    connect(m_files->history.get(), &HistorySaver::written, this, [this](int error) {
        noteWritten(m_files->historyPath, error);
        if (error == 0)
            Q_EMIT historySaved();
    });
    m_items = m_files->history->takeLoadedItems();

    if (auto stored = load(m_files->slotsPath, PlistCodec::decodeSlots)) {
        for (const StoredSlot &slot : *stored) {
            // The index comes from the file, so it is checked before it is used on the fixed
            // number of slots. If two records name the same slot, the later one stays.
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
    m_files->history->flushPending();
    // Running writes use this object to post their results, so it has to outlive them. Results
    // posted but not yet delivered are dropped by Qt together with the object.
    m_files->queue.waitForWrites();
}

void HistoryStore::add(const ClipboardItem &item) {
    qsizetype existing = -1;
    // Matches by content hash alone and stops at the first hit, which is the one nearest the top.
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].contentHash == item.contentHash) {
            existing = i;
            break;
        }
    }
    QList<HistoryChange> changes;
    if (existing >= 0) {
        // A re-copy keeps the clip it found (identity, source, pin, name); only the
        // time of the copy is new.
        ClipboardItem moved = m_items.takeAt(existing);
        moved.copiedAt = item.copiedAt;
        // Recorded before the clip is moved into the list, while its id and time can still be read
        // from it.
        changes.append(HistoryChange::movedToTop(moved.id, moved.copiedAt));
        m_items.prepend(std::move(moved));
    } else {
        m_items.prepend(item);
        changes.append(HistoryChange::added(item));
    }
    // Trimming follows the insertion, so the new clip counts towards the limit, and the removals
    // are recorded after the addition that caused them.
    if (QList<QUuid> dropped = trim(); !dropped.isEmpty())
        changes.append(HistoryChange::removed(std::move(dropped)));
    Q_EMIT itemsChanged();
    historyChanged(changes);
}

QList<QUuid> HistoryStore::trim() {
    qsizetype unpinnedSeen = 0;
    QList<QUuid> dropped;
    // Relies on the list being visited from the front, where new copies go, so the unpinned clips
    // furthest down are dropped. Pinned clips are not counted: with a limit of 2, the list A, P
    // (pinned), B, C counts A as 1, B as 2 and C as 3, and C goes.
    m_items.removeIf([&unpinnedSeen, &dropped](const ClipboardItem &item) {
        const bool drop = !item.isPinned && ++unpinnedSeen > maxUnpinnedItems;
        if (drop)
            dropped.append(item.id);
        return drop;
    });
    return dropped;
}

void HistoryStore::togglePin(const ClipboardItem &item) {
    const qsizetype index = indexOfId(m_items, item.id);
    if (index < 0)
        return;
    // Flips the pin of the stored clip, not of the argument, which may be an outdated copy.
    // Unpinning does not trim; the limit is applied at the next add().
    m_items[index].isPinned = !m_items[index].isPinned;
    Q_EMIT itemsChanged();
    historyChanged({HistoryChange::pinned(item.id, m_items[index].isPinned)});
}

void HistoryStore::setName(const std::optional<QString> &name, const QUuid &id) {
    // A blank name clears the custom name, unlike in renameSlotSet(), where it changes nothing.
    const std::optional<QString> newName = name ? trimmedOrAbsent(*name) : std::nullopt;

    const qsizetype index = indexOfId(m_items, id);
    if (index >= 0) {
        m_items[index].customName = newName;
        Q_EMIT itemsChanged();
        historyChanged({HistoryChange::named(id, newName)});
    }
    bool slotRenamed = false;
    // Slots hold their own copies of clips, and the same clip may sit in several, so the loop does
    // not stop at the first match. Saved slot sets keep the name they were saved with.
    for (std::optional<ClipboardItem> &slot : m_slots) {
        if (slot && slot->id == id) {
            slot->customName = newName;
            slotRenamed = true;
        }
    }
    if (slotRenamed)
        Q_EMIT slotsChanged();
    saveSlotsAsync();
}

void HistoryStore::remove(const ClipboardItem &item) {
    // Copied because the argument may refer to an element of m_items, which the removal shifts or
    // destroys while the id is still needed. Copies of the clip in slots stay.
    const QUuid id = item.id;
    if (m_items.removeIf([&id](const ClipboardItem &entry) { return entry.id == id; }) > 0) {
        Q_EMIT itemsChanged();
        historyChanged({HistoryChange::removed({id})});
    }
}

void HistoryStore::clearUnpinned() {
    QList<QUuid> removed;
    // The ids are gathered during the removal because the journal record needs them after the
    // clips are gone.
    m_items.removeIf([&removed](const ClipboardItem &entry) {
        if (!entry.isPinned)
            removed.append(entry.id);
        return !entry.isPinned;
    });
    if (!removed.isEmpty()) {
        Q_EMIT itemsChanged();
        historyChanged({HistoryChange::removed(std::move(removed))});
    }
}

void HistoryStore::clearAll() {
    // An empty list ends here, with no signal and no record.
    if (m_items.isEmpty())
        return;
    QList<QUuid> removed;
    for (const ClipboardItem &entry : std::as_const(m_items))
        removed.append(entry.id);
    m_items.clear();
    Q_EMIT itemsChanged();
    historyChanged({HistoryChange::removed(std::move(removed))});
}

std::optional<ClipboardItem> HistoryStore::item(const QUuid &id) const {
    const qsizetype index = indexOfId(m_items, id);
    if (index >= 0)
        return m_items[index];
    // A slot can hold a clip that has left the history, so it is still found by its id. When both
    // have it, the one in the history is returned.
    for (const std::optional<ClipboardItem> &slot : m_slots) {
        if (slot && slot->id == id)
            return slot;
    }
    return std::nullopt;
}

// An absent item empties the slot; an index outside the slots is ignored.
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
    // The set takes a snapshot of the slots, so later slot changes do not reach it until
    // updateSlotSet(). Names need not be unique, since sets are found by id. The newest set goes
    // first.
    m_slotSets.prepend(
        SlotSet{QUuid::createUuid(), *trimmed, m_clock.now(), SlotSet::entriesFrom(m_slots)});
    Q_EMIT slotSetsChanged();
    saveSlotSetsAsync();
}

void HistoryStore::updateSlotSet(const QUuid &id) {
    const qsizetype index = indexOfSet(m_slotSets, id);
    if (index < 0)
        return;
    // Contents and time are replaced; id, name and place in the list stay.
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
    // Replaces the slot list as a whole rather than merging the set into it. The set itself is
    // unchanged and can be applied again.
    m_slots = m_slotSets[index].slotsArray(slotCount);
    Q_EMIT slotsChanged();
    saveSlotsAsync();
}

void HistoryStore::deleteSlotSet(const QUuid &id) {
    if (m_slotSets.removeIf([&id](const SlotSet &set) { return set.id == id; }) > 0)
        Q_EMIT slotSetsChanged();
    saveSlotSetsAsync();
}

void HistoryStore::historyChanged(const QList<HistoryChange> &changes) {
    if (m_files)
        m_files->history->changed(changes);
}

void HistoryStore::saveSlotsAsync() {
    // slotsWrite() takes its copy of the slots now, so the write holds the state at this call even
    // if it runs after further changes.
    if (m_files)
        writeInBackground(m_files->slotsPath, slotsWrite(m_files->slotsPath, m_slots));
}

void HistoryStore::saveSlotSetsAsync() {
    if (m_files)
        writeInBackground(m_files->slotSetsPath, slotSetsWrite(m_files->slotSetsPath, m_slotSets));
}

void HistoryStore::writeInBackground(const QString &path, std::function<int()> write) {
    // The closure runs on the queue's thread, while m_failingFiles and the signals belong to this
    // object's thread. The result therefore crosses over as a queued call instead of calling
    // noteWritten directly.
    m_files->queue.writeInBackground(path, [this, path, write = std::move(write)] {
        const int error = write();
        QMetaObject::invokeMethod(
            this, [this, path, error] { noteWritten(path, error); }, Qt::QueuedConnection);
    });
}

// Failures are tracked per file, but reported for the store as a whole. If history fails, then
// slots, one saveFailing is emitted; when history succeeds nothing is said, and once slots
// succeeds too, saveRecovered follows. Call it on the store's thread only.
void HistoryStore::noteWritten(const QString &file, int error) {
    const bool wasFailing = !m_failingFiles.isEmpty();
    if (error == 0) {
        m_failingFiles.remove(file);
        if (wasFailing && m_failingFiles.isEmpty())
            Q_EMIT saveRecovered();
        return;
    }
    m_failingFiles.insert(file);
    if (!wasFailing)
        Q_EMIT saveFailing(StoreFiles::describeError(error));
}

std::optional<QString> HistoryStore::saveNow() {
    if (!m_files)
        return std::nullopt;
    // Later files are still written when an earlier one fails; the first error in the order
    // history, slots, sets is the one returned.
    const int historyError = m_files->history->saveNow();
    noteWritten(m_files->historyPath, historyError);
    int slotsError = 0;
    int slotSetsError = 0;
    const auto slots = slotsWrite(m_files->slotsPath, m_slots);
    const auto sets = slotSetsWrite(m_files->slotSetsPath, m_slotSets);
    // The closures write into locals by reference, so this depends on writeNow() having run them
    // by the time it returns.
    m_files->queue.writeNow(m_files->slotsPath, [&] { slotsError = slots(); });
    m_files->queue.writeNow(m_files->slotSetsPath, [&] { slotSetsError = sets(); });
    noteWritten(m_files->slotsPath, slotsError);
    noteWritten(m_files->slotSetsPath, slotSetsError);
    for (const int error : {historyError, slotsError, slotSetsError}) {
        if (error != 0)
            return StoreFiles::describeError(error);
    }
    return std::nullopt;
}

std::optional<QString> HistoryStore::directory() const {
    if (!m_files)
        return std::nullopt;
    return m_files->directory;
}
