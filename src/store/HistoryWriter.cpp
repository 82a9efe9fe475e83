#include "store/HistoryWriter.h"

#include "store/OpenFile.h"
#include "store/StoreFiles.h"
#include "store/journal/HistoryJournal.h"
#include "store/plist/BinaryPlistFile.h"
#include "store/plist/PlistCodec.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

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

} // namespace

HistoryWriter::HistoryWriter(const QString &folder)
    : m_folder(folder)
    , m_historyPath(QDir(folder).filePath(StoreFiles::historyName))
    , m_journalPath(QDir(folder).filePath(StoreFiles::journalName)) {
    const BinaryPlistFile::Opened file = BinaryPlistFile::open(m_historyPath);
    if (file.status == StoreFiles::ReadStatus::ok) {
        if (auto items = PlistCodec::decodeHistory(*file.file)) {
            m_loaded = std::move(*items);
            m_base = file.file->openFile();
        }
    }
    // A file that exists but cannot be read or decoded is set aside before anything could
    // save over it; a missing file is simply an empty start.
    if (file.status != StoreFiles::ReadStatus::missing && !m_base)
        StoreFiles::setAside(m_historyPath);

    // The generation is the run's first SHA-256, which costs the start OpenSSL's own (about
    // 1.2 ms measured): with no journal to check against it, it waits for the first append.
    if (m_base && QFile::exists(m_journalPath))
        baseGeneration();
    HistoryJournal::Load journal = HistoryJournal::load(
        m_journalPath, m_generationKnown ? m_baseGeneration : std::nullopt, m_loaded);
    m_journal = std::move(journal.journal);
    m_mustCompact = journal.status == HistoryJournal::Loaded::damaged;
    noteSizes();
}

HistoryWriter::~HistoryWriter() = default;

void HistoryWriter::record(HistoryChange change) {
    QMutexLocker locker(&m_pendingMutex);
    m_pending.append(std::move(change));
}

void HistoryWriter::compactTo(QList<ClipboardItem> items, Compact when) {
    QMutexLocker locker(&m_pendingMutex);
    // An earlier copy still waiting is older than this one: only the newest is written,
    // when the more pressing of the two asks.
    m_pending.removeIf([&when](const Entry &entry) {
        const auto *earlier = std::get_if<Compaction>(&entry);
        if (earlier)
            when = std::max(when, earlier->when);
        return earlier != nullptr;
    });
    m_pending.append(Compaction{std::move(items), when});
}

bool HistoryWriter::hasPending() const {
    QMutexLocker locker(&m_pendingMutex);
    return !m_pending.isEmpty();
}

bool HistoryWriter::journalOutgrew() const {
    return m_journalBytes.load() > std::max(m_historyBytes.load() / 2, journalFloorBytes);
}

bool HistoryWriter::journalWorthAnIdleCompaction() const {
    const qint64 journal = m_journalBytes.load();
    const qint64 history = m_historyBytes.load();
    return journal > 0 &&
           (history <= journalFloorBytes || journal >= history / idleCompactionShare);
}

bool HistoryWriter::isCompacted() const {
    return !m_mustCompact && !m_journal && m_base && m_base->isUnchanged() &&
           m_base->isAt(m_historyPath) && !QFile::exists(m_journalPath);
}

const std::optional<HistoryGeneration> &HistoryWriter::baseGeneration() const {
    if (!m_generationKnown && m_base) {
        m_baseGeneration = HistoryGeneration::of(*m_base);
        m_generationKnown = true;
    }
    return m_baseGeneration;
}

bool HistoryWriter::canAppend() const {
    // The journal extends history.plist as the program last saw it: if someone replaced or
    // rewrote that file, or took the journal away, records appended now would be set aside
    // at the next start (or lost with the unlinked file).
    if (m_mustCompact || !m_base || !baseGeneration() || !m_base->isUnchanged() ||
        !m_base->isAt(m_historyPath))
        return false;
    if (!m_journal)
        return !QFile::exists(m_journalPath);
    return m_journal->isAppendable() && m_journal->isAt(m_journalPath);
}

bool HistoryWriter::shouldCompact(Compact when, bool anyChanges) const {
    switch (when) {
    case Compact::unlessAppendable:
        return anyChanges && !canAppend();
    case Compact::unlessCurrent:
        return anyChanges || !isCompacted();
    case Compact::always:
        return true;
    }
    return true;
}

int HistoryWriter::flush() {
    QList<Entry> entries;
    {
        QMutexLocker locker(&m_pendingMutex);
        entries.swap(m_pending);
    }
    qsizetype last = -1;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (std::holds_alternative<Compaction>(entries[i]))
            last = i;
    }
    const bool anyChanges = std::any_of(entries.cbegin(), entries.cend(), [](const Entry &entry) {
        return std::holds_alternative<HistoryChange>(entry);
    });
    int error = 0;
    qsizetype firstToAppend = 0;
    if (last >= 0) {
        const Compaction &compaction = std::get<Compaction>(entries[last]);
        if (shouldCompact(compaction.when, anyChanges)) {
            error = compact(compaction.items);
            m_compactionError = error;
            // Done: what the copy holds is written. Failed: the changes still go to the
            // journal where they can, safe there until a compaction succeeds.
            if (error == 0)
                firstToAppend = last + 1;
        }
    }
    QList<HistoryChange> changes;
    QList<Entry> unwritten;
    for (qsizetype i = firstToAppend; i < entries.size(); ++i) {
        if (const auto *change = std::get_if<HistoryChange>(&entries[i])) {
            changes.append(*change);
            unwritten.append(*change);
        }
    }
    if (!changes.isEmpty()) {
        const int appendError = canAppend() ? append(changes) : ESTALE;
        if (appendError != 0) {
            error = error != 0 ? error : appendError;
            putBack(std::move(unwritten));
        }
    }
    noteSizes();
    return error;
}

int HistoryWriter::compact(const QList<ClipboardItem> &items) {
    QList<ClipboardItem> sound;
    sound.reserve(items.size());
    std::copy_if(items.cbegin(), items.cend(), std::back_inserter(sound), isSound);
    const PlistCodec::Encoded encoded = PlistCodec::encodeHistory(sound);
    QList<std::pair<PayloadBytes, qint64>> placed;
    const auto record = [&placed](const PayloadBytes &payload, qint64 offset) {
        if (payload.size() >= BinaryPlistFile::inMemoryBelow)
            placed.append({payload, offset});
    };
    int error = 0;
    std::shared_ptr<OpenFile> written = StoreFiles::writeAtomicallyAndKeepOpen(
        m_historyPath,
        [&](const StoreFiles::Sink &sink) {
            placed.clear();
            return encoded.write(sink, record);
        },
        &error);
    if (!written)
        return error;
    // The payloads just written are read from the new file from now on: those captured
    // since leave memory, and the files they were read from are let go once nothing else
    // (a hot slot) still reads from them.
    for (const auto &[payload, offset] : placed)
        payload.relocate(written, offset);
    m_base = written;
    m_baseGeneration = HistoryGeneration::of(*written);
    m_generationKnown = true;
    m_mustCompact = false;
    // history.plist now holds every change the journal held, and the rename is durable
    // (the folder was synced): the journal can go.
    removeJournal();
    return 0;
}

void HistoryWriter::removeJournal() {
    if (m_journal && m_journal->isAt(m_journalPath)) {
        ::unlink(QFile::encodeName(m_journalPath).constData());
        StoreFiles::syncFolder(m_folder);
    } else if (QFile::exists(m_journalPath)) {
        // Not the one this run wrote or replayed: kept, under another name.
        StoreFiles::setAside(m_journalPath);
    }
    m_journal.reset();
}

int HistoryWriter::append(const QList<HistoryChange> &changes) {
    if (m_journal)
        return m_journal->append(changes);
    int error = 0;
    m_journal = HistoryJournal::create(m_journalPath, *baseGeneration(), changes, error);
    return error;
}

void HistoryWriter::putBack(QList<Entry> entries) {
    QMutexLocker locker(&m_pendingMutex);
    // Before anything handed over meanwhile: the changes keep their order.
    entries.append(std::move(m_pending));
    m_pending = std::move(entries);
}

void HistoryWriter::noteSizes() {
    m_historyBytes = m_base ? m_base->size() : 0;
    m_journalBytes = m_journal ? m_journal->size() : 0;
}
