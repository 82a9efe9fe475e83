#pragma once

#include "model/ClipboardItem.h"
#include "store/journal/HistoryChange.h"
#include "store/journal/HistoryGeneration.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <variant>

class HistoryJournal;
class OpenFile;

// Keeps history.plist and history.journal in step with the history list. Changes are
// appended to the journal; now and then history.plist is rewritten from a copy of the
// whole list (a compaction) and the journal starts afresh. The main thread hands over
// changes and copies; flush() writes them on the save worker, one flush at a time.
class HistoryWriter {
public:
    // The journal is compacted into history.plist once it holds more than half of that
    // file or this much, whichever is larger.
    static constexpr qint64 journalFloorBytes = 4 * 1024 * 1024;
    static constexpr qint64 idleCompactionShare = 8;

    // Loads history.plist from `folder` and replays the journal beside it: a file that
    // cannot be read, or a journal that extends another history.plist, is set aside.
    explicit HistoryWriter(const QString &folder);
    ~HistoryWriter();
    // The list as loaded; once.
    QList<ClipboardItem> takeLoadedItems() { return std::move(m_loaded); }

    // Main thread. A change to append with the next flush.
    void record(HistoryChange change);
    // When the next flush rewrites history.plist with a copy of the list.
    enum class Compact {
        // Only if the changes cannot be appended to the journal: there is no history.plist
        // yet, someone replaced it or took the journal away.
        unlessAppendable,
        // Unless history.plist already holds exactly the list (no journal, nothing new).
        unlessCurrent,
        always,
    };
    // `items` is the list as it is after every change recorded so far.
    void compactTo(QList<ClipboardItem> items, Compact when);
    bool hasPending() const;

    // Any thread: what the last flush left.
    bool journalOutgrew() const;
    // Whether a journal is worth compacting while nothing happens: always for a history
    // small enough to rewrite cheaply; for a larger one only once the journal holds an
    // eighth of it, or a user copying every few minutes would have the whole history
    // rewritten after every copy.
    bool journalWorthAnIdleCompaction() const;
    // The errno of the last compaction when it failed and none has succeeded since; else 0.
    int compactionError() const { return m_compactionError.load(); }

    // Save worker: writes what was handed over; 0 when everything asked was written, else
    // the errno of what failed. What could not be written stays for the next flush.
    int flush();

private:
    struct Compaction {
        QList<ClipboardItem> items;
        Compact when;
    };
    using Entry = std::variant<HistoryChange, Compaction>;

    bool isCompacted() const;
    // Of m_base, found when first needed.
    const std::optional<HistoryGeneration> &baseGeneration() const;
    bool canAppend() const;
    bool shouldCompact(Compact when, bool anyChanges) const;
    int compact(const QList<ClipboardItem> &items);
    int append(const QList<HistoryChange> &changes);
    void removeJournal();
    void putBack(QList<Entry> entries);
    void noteSizes();

    const QString m_folder;
    const QString m_historyPath;
    const QString m_journalPath;
    QList<ClipboardItem> m_loaded;

    mutable QMutex m_pendingMutex;
    QList<Entry> m_pending; // guarded by m_pendingMutex

    // The save worker's own, apart from the constructor.
    std::shared_ptr<const OpenFile> m_base; // history.plist as loaded or last written
    mutable std::optional<HistoryGeneration> m_baseGeneration;
    mutable bool m_generationKnown = false;
    std::unique_ptr<HistoryJournal> m_journal;
    // The list holds changes that neither history.plist nor a journal the program can
    // append to has (a damaged journal's records, set aside): only a compaction saves them.
    bool m_mustCompact = false;

    std::atomic<qint64> m_historyBytes = 0;
    std::atomic<qint64> m_journalBytes = 0;
    std::atomic<int> m_compactionError = 0;
};
