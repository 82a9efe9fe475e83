// The history journal with a ~100 MB history: bytes written and CPU time (all threads) per
// small copy, each written before the next as copies a second apart are, with the share of
// the compaction the journal leads to, against the rewrite of the whole history.plist the
// store made for every copy before it had a journal (measured in the same run: one
// compaction); and the store's start with that history plus a journal of 1,000 small and
// 20 image records, against the same list compacted into history.plist (no journal) and
// against the history as it was before those copies.
#include "StoreBenchData.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeScheduler.h"
#include "store/HistorySaver.h"
#include "store/HistoryStore.h"
#include "store/HistoryWriter.h"
#include "store/StoreFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

void printJournalFigures();

namespace {

constexpr int smallCopies = 20;

ClipboardItem smallCopy(int number) {
    return ClipboardItem::make(
        {{0, QStringLiteral("public.utf8-plain-text"), "small text " + QByteArray::number(number)}},
        800000000.0 + number, QStringLiteral("Editor"), QStringLiteral("editor.desktop"));
}

ClipboardItem imageCopy(int number) {
    QByteArray image(340 * 1024, Qt::Uninitialized);
    QRandomGenerator(5000 + number)
        .fillRange(reinterpret_cast<quint32 *>(image.data()), image.size() / 4);
    return ClipboardItem::make({{0, QStringLiteral("public.png"), image}}, 800100000.0 + number,
                               QStringLiteral("Viewer"));
}

// Bytes this process caused to be written to storage (all its threads), from /proc.
qint64 writeBytes() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("write_bytes:"))
            return line.mid(12).trimmed().toLongLong();
    }
    return -1;
}

// CPU time of every thread of the process, in seconds.
double cpuSeconds() {
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A data root whose history.plist holds the ~100 MB history, as a compaction wrote it.
QString historyRoot(const QString &name) {
    const QString root = benchFolder().filePath(name);
    FakeClock clock;
    FakeScheduler scheduler{clock};
    HistoryStore store(root, clock, scheduler);
    const QList<ClipboardItem> items = largeHistory();
    for (auto item = items.crbegin(); item != items.crend(); ++item)
        store.add(*item);
    store.saveNow();
    return root;
}

// Runs time on to the write of the changes made so far and waits until it landed.
bool written(HistoryStore &store, FakeScheduler &scheduler) {
    QSignalSpy saved(&store, &HistoryStore::historySaved);
    scheduler.advance(HistorySaver::delaySeconds);
    return saved.wait(30000);
}

struct JournalFigures {
    double appendBytesPerCopy = 0;
    double recordBytesPerCopy = 0;
    double appendCpuPerCopy = 0;
    qint64 compactionBytes = 0;
    double compactionCpu = 0;
    qint64 historyBytes = 0;
    double loadSeconds = 0;
    double loadWithJournalSeconds = 0;
    double loadCompactedSeconds = 0;
    qint64 journalBytes = 0;
} figures;

void BM_SmallCopiesIntoTheJournal(benchmark::State &state) {
    const QString root = historyRoot(QStringLiteral("small-copies"));
    const QString history =
        QDir(root).filePath(StoreFiles::folderName + u'/' + StoreFiles::historyName);
    const QString journal =
        QDir(root).filePath(StoreFiles::folderName + u'/' + StoreFiles::journalName);
    FakeClock clock;
    FakeScheduler scheduler{clock};
    HistoryStore store(root, clock, scheduler);
    int next = 0;
    for (auto _ : state) {
        const qint64 journalBefore = QFileInfo(journal).size();
        const qint64 bytesBefore = writeBytes();
        const double cpuBefore = cpuSeconds();
        for (int i = 0; i < smallCopies; ++i) {
            store.add(smallCopy(next++));
            if (!written(store, scheduler)) {
                state.SkipWithError("a copy was not written");
                return;
            }
        }
        figures.appendCpuPerCopy = (cpuSeconds() - cpuBefore) / smallCopies;
        figures.appendBytesPerCopy = double(writeBytes() - bytesBefore) / smallCopies;
        figures.recordBytesPerCopy =
            double(QFileInfo(journal).size() - journalBefore) / smallCopies;

        // The rewrite of history.plist the journal is folded into now and then; before the
        // journal, every copy cost one.
        const qint64 compactionBytesBefore = writeBytes();
        const double compactionCpuBefore = cpuSeconds();
        store.saveNow();
        figures.compactionCpu = cpuSeconds() - compactionCpuBefore;
        figures.compactionBytes = writeBytes() - compactionBytesBefore;
        figures.historyBytes = QFileInfo(history).size();
    }
    state.counters["bytes_per_copy"] = figures.appendBytesPerCopy;
    state.counters["cpu_ms_per_copy"] = figures.appendCpuPerCopy * 1e3;
}
BENCHMARK(BM_SmallCopiesIntoTheJournal)->Unit(benchmark::kMillisecond)->Iterations(1);

// The store's start: history.plist, then the journal's records.
double bestLoadSeconds(const QString &root) {
    double best = 0;
    for (int i = 0; i < 5; ++i) {
        FakeClock clock;
        FakeScheduler scheduler{clock};
        QElapsedTimer timer;
        timer.start();
        const HistoryStore store(root, clock, scheduler);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        benchmark::DoNotOptimize(store.items().size());
        best = i == 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

// 1,000 small copies and 20 images since history.plist was written, trims included; the
// store's end writes them to the journal, the quit's save compacts them into history.plist.
void copyAThousand(const QString &root, bool compact) {
    FakeClock clock;
    FakeScheduler scheduler{clock};
    HistoryStore store(root, clock, scheduler);
    for (int i = 0; i < 1000; ++i) {
        store.add(smallCopy(i));
        if (i % 50 == 0)
            store.add(imageCopy(i / 50));
    }
    if (compact)
        store.saveNow();
}

void BM_StartWithAJournal(benchmark::State &state) {
    const QString plain = historyRoot(QStringLiteral("start-plain"));
    const QString withJournal = historyRoot(QStringLiteral("start-journal"));
    const QString compacted = historyRoot(QStringLiteral("start-compacted"));
    copyAThousand(withJournal, false);
    copyAThousand(compacted, true);
    const QString journal =
        QDir(withJournal).filePath(StoreFiles::folderName + u'/' + StoreFiles::journalName);
    figures.journalBytes = QFileInfo(journal).size();
    for (auto _ : state) {
        figures.loadSeconds = bestLoadSeconds(plain);
        figures.loadWithJournalSeconds = bestLoadSeconds(withJournal);
        figures.loadCompactedSeconds = bestLoadSeconds(compacted);
    }
    state.counters["with_journal_ms"] = figures.loadWithJournalSeconds * 1e3;
    state.counters["compacted_ms"] = figures.loadCompactedSeconds * 1e3;
    state.counters["before_ms"] = figures.loadSeconds * 1e3;
}
BENCHMARK(BM_StartWithAJournal)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

void printJournalFigures() {
    if (figures.compactionBytes > 0) {
        const double threshold =
            double(std::max(figures.historyBytes / 2, HistoryWriter::journalFloorBytes));
        // A compaction comes once the small copies' records have filled the journal to the
        // mark: its bytes and CPU spread over that many copies.
        const double copiesPerCompaction = threshold / figures.recordBytesPerCopy;
        const double amortisedBytes =
            figures.appendBytesPerCopy + double(figures.compactionBytes) / copiesPerCompaction;
        const double amortisedCpu =
            figures.appendCpuPerCopy + figures.compactionCpu / copiesPerCompaction;
        std::printf("journal, %.1f MB history: %.0f bytes written per small copy (%.0f in the "
                    "journal), %.0f amortised with one compaction per %.0f copies, vs %.1f MB "
                    "for a rewrite of history.plist per copy: ratio %.5f (target <= 64 KiB)\n",
                    double(figures.historyBytes) / 1e6, figures.appendBytesPerCopy,
                    figures.recordBytesPerCopy, amortisedBytes, copiesPerCompaction,
                    double(figures.compactionBytes) / 1e6,
                    amortisedBytes / double(figures.compactionBytes));
        std::printf("journal, %.1f MB history: CPU %.2f ms per small copy (all threads), %.2f "
                    "amortised, vs %.1f ms for a rewrite of history.plist: ratio %.4f "
                    "(target <= 5 ms)\n",
                    double(figures.historyBytes) / 1e6, figures.appendCpuPerCopy * 1e3,
                    amortisedCpu * 1e3, figures.compactionCpu * 1e3,
                    amortisedCpu / figures.compactionCpu);
    }
    if (figures.loadSeconds > 0)
        std::printf("store start, best of 5: %.1f ms with the history and a %.1f MB journal of "
                    "1,000 small and 20 image copies vs %.1f ms with them compacted into "
                    "history.plist (ratio %.2f) and %.1f ms with the history before them (ratio "
                    "%.2f)\n",
                    figures.loadWithJournalSeconds * 1e3, double(figures.journalBytes) / 1e6,
                    figures.loadCompactedSeconds * 1e3,
                    figures.loadWithJournalSeconds / figures.loadCompactedSeconds,
                    figures.loadSeconds * 1e3,
                    figures.loadWithJournalSeconds / figures.loadSeconds);
}
