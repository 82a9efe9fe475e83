#pragma once

#include "model/ClipboardItem.h"
#include "store/HistoryWriter.h"
#include "store/SaveDebounce.h"

#include <QObject>
#include <functional>
#include <memory>

class Clock;
class OneShot;
class SaveQueue;
class Scheduler;

// When the history's files are written, on the main thread. Every change goes to the
// journal at most `delaySeconds` after it was made, whatever follows; history.plist is
// rewritten (compacted) when the journal outgrows it, after `idleSeconds` without a change
// when the journal is worth it, when the journal cannot be appended to, and by saveNow().
class HistorySaver : public QObject {
    Q_OBJECT
public:
    static constexpr double delaySeconds = 1.0;
    static constexpr double idleSeconds = 5 * 60;
    // After a compaction failed (a full disk fills again with every try), the next is
    // tried no sooner than this, or at the idle time or the quit.
    static constexpr double compactionRetrySeconds = 60;

    // `items` gives the list as it is now, for compactions.
    HistorySaver(const QString &folder, SaveQueue &queue, Scheduler &scheduler, const Clock &clock,
                 std::function<QList<ClipboardItem>()> items, QObject *parent = nullptr);
    ~HistorySaver() override;

    // The list loaded from the files; once.
    QList<ClipboardItem> takeLoadedItems() { return m_writer->takeLoadedItems(); }

    void changed(const QList<HistoryChange> &changes);
    // Brings history.plist up to date on the calling thread, after any write running;
    // 0 or the errno of what failed.
    int saveNow();
    // Writes what is pending now, in the background (nothing is compacted).
    void flushPending();

Q_SIGNALS:
    // After each write of the history's files in the background: 0 when everything so far
    // is on disk, else the errno of what failed.
    void written(int error);

private:
    void flushInBackground(HistoryWriter::Compact when);
    HistoryWriter::Compact compactionDue();

    const QString m_historyPath;
    SaveQueue &m_queue;
    const Clock &m_clock;
    const std::function<QList<ClipboardItem>()> m_items;
    std::shared_ptr<HistoryWriter> m_writer;
    SaveDebounce m_debounce;
    std::unique_ptr<OneShot> m_idle;
    double m_lastCompactionAt = 0;
};
