#include "store/HistorySaver.h"

#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "store/SaveQueue.h"
#include "store/StoreFiles.h"

#include <QDir>

HistorySaver::HistorySaver(const QString &folder, SaveQueue &queue, Scheduler &scheduler,
                           const Clock &clock, std::function<QList<ClipboardItem>()> items,
                           QObject *parent)
    : QObject(parent)
    , m_historyPath(QDir(folder).filePath(StoreFiles::historyName))
    , m_queue(queue)
    , m_clock(clock)
    , m_items(std::move(items))
    , m_writer(std::make_shared<HistoryWriter>(folder))
    , m_debounce(scheduler, clock, delaySeconds, delaySeconds,
                 [this] {
                     flushInBackground(compactionDue());
                     m_idle->start();
                 })
    , m_idle(scheduler.oneShot(idleSeconds, [this] {
        if (m_writer->journalWorthAnIdleCompaction())
            flushInBackground(HistoryWriter::Compact::always);
        else if (m_writer->hasPending())
            flushInBackground(HistoryWriter::Compact::unlessAppendable);
    })) {}

HistorySaver::~HistorySaver() = default;

void HistorySaver::changed(const QList<HistoryChange> &changes) {
    if (changes.isEmpty())
        return;
    for (const HistoryChange &change : changes)
        m_writer->record(change);
    m_debounce.changed();
}

HistoryWriter::Compact HistorySaver::compactionDue() {
    // Compacting only once the journal is large leaves history.plist, which may be
    // hundreds of megabytes, alone for most copies.
    const bool overdue = m_writer->compactionError() != 0;
    const bool due = overdue ? m_clock.now() - m_lastCompactionAt >= compactionRetrySeconds
                             : m_writer->journalOutgrew();
    return due ? HistoryWriter::Compact::always : HistoryWriter::Compact::unlessAppendable;
}

void HistorySaver::flushInBackground(HistoryWriter::Compact when) {
    if (when == HistoryWriter::Compact::always)
        m_lastCompactionAt = m_clock.now();
    // The copy of the list goes along with every flush (sharing, not copying, the clips):
    // appending may turn out impossible on the worker, and then history.plist is rewritten.
    m_writer->compactTo(m_items(), when);
    std::shared_ptr<HistoryWriter> writer = m_writer;
    m_queue.writeInBackground(m_historyPath, [this, writer] {
        const int error = writer->flush();
        QMetaObject::invokeMethod(
            this,
            [this, error] {
                // Written, but with history.plist still to be rewritten after a compaction
                // that failed: not yet a save that worked.
                Q_EMIT written(error != 0 ? error : m_writer->compactionError());
            },
            Qt::QueuedConnection);
    });
}

void HistorySaver::flushPending() {
    m_debounce.cancel();
    if (m_writer->hasPending())
        flushInBackground(HistoryWriter::Compact::unlessAppendable);
}

int HistorySaver::saveNow() {
    m_debounce.cancel();
    m_idle->cancel();
    m_lastCompactionAt = m_clock.now();
    m_writer->compactTo(m_items(), HistoryWriter::Compact::unlessCurrent);
    int error = 0;
    std::shared_ptr<HistoryWriter> writer = m_writer;
    m_queue.writeNow(m_historyPath, [&error, writer] { error = writer->flush(); });
    return error;
}
