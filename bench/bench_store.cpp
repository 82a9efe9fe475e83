// Store figures: add() into a full history; saving a ~100 MB history against a raw write
// of the same bytes (time and extra peak memory); loading it against Python's plistlib;
// saving a loaded history, whose payloads stream from its file, against a raw copy of
// that file; memory taken by five 8 MiB clips and given back once they are deleted. The
// journal's figures are in bench_store_journal.cpp.
#include "StoreBenchData.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeScheduler.h"
#include "store/HistoryStore.h"
#include "store/StoreFiles.h"
#include "store/plist/BinaryPlistFile.h"
#include "store/plist/PlistCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

// bench_store_journal.cpp
void printJournalFigures();

namespace {

// The number goes into the text, so two clips have the same content just when their numbers match:
// 7 gives "7 clip text". Callers keep their number ranges apart to get distinct clips.
ClipboardItem textClip(int number, double copiedAt) {
    return ClipboardItem::make(
        {{0, QStringLiteral("public.utf8-plain-text"), QByteArray::number(number) + " clip text"}},
        copiedAt, QStringLiteral("Editor"), QStringLiteral("editor.desktop"));
}

// Times one add() into a store that already holds pinned and unpinned clips. The store gets no
// folder, unlike the one in BM_FiveLargeClipsAddedAndDeleted, and the scheduler is never advanced
// here.
void BM_AddIntoFullHistory(benchmark::State &state) {
    FakeClock clock;
    FakeScheduler scheduler{clock};
    HistoryStore store(std::nullopt, clock, scheduler);
    // Each clip is pinned right after its add, while it is still at index 0. The numbers run from
    // -1 to -50 and the times from 0 to 49, so these clips are older than all that follow and
    // share no text with them.
    for (int i = 0; i < 50; ++i) {
        store.add(textClip(-1 - i, i));
        store.togglePin(store.items()[0]);
    }
    // Numbers 100000 to 100299 at times 100 to 399: newer than the pinned clips, older than the
    // pool, and equal in content to neither.
    for (int i = 0; i < 300; ++i)
        store.add(textClip(100000 + i, 100 + i));
    // A pool larger than the history, so each add meets content that was trimmed away
    // and takes the full path: scan, insert, trim.
    QList<ClipboardItem> pool;
    // Built before the timed loop, so that making the clips does not count. Times 1000 to 1999
    // follow those of the filling above.
    for (int i = 0; i < 1000; ++i)
        pool.append(textClip(i, 1000 + i));
    qsizetype next = 0;
    for (auto _ : state) {
        store.add(pool[next]);
        // Wraps from 999 to 0, so a long run adds the same clips again, with the same times as
        // before.
        next = (next + 1) % pool.size();
    }
    state.counters["items"] = double(store.items().size());
}
BENCHMARK(BM_AddIntoFullHistory)->Unit(benchmark::kMicrosecond);

// Results passed from the benchmarks and the reporter to main, which prints the comparisons. A
// time left at 0 means that its benchmark gave no figure, for example because a filter left it
// out. The object of the same name in bench_store_journal.cpp is a separate one, as both are in
// unnamed namespaces.
struct Figures {
    double saveSeconds = 0;
    double rawSeconds = 0;
    qint64 savePeakKiB = 0;
    qint64 fileBytes = 0;
    double loadSeconds = 0;
    double pythonLoadSeconds = 0;
    double resaveSeconds = 0;
    double rawCopySeconds = 0;
    qint64 loadedKiB = 0;
} figures;

// Reads one memory field of this process from /proc. For "VmRSS" the line "VmRSS:   150000 kB"
// gives 150000: stoll skips the blanks before the number and stops at the unit. The result is -1
// if no line has that field.
qint64 statusKiB(const char *field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stoll(line.substr(prefix.size()));
    }
    return -1;
}

// Peak resident memory is reset to the current size (Linux "clear_refs" 5), so VmHWM
// afterwards shows the highest point reached by what runs in between.
void resetPeakMemory() {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes it,
    // so the reset has been written before the caller takes its first reading.
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Has to run before the benchmarks below, which take their size from figures.fileBytes or read the
// history.plist written here. The order of registration gives that order.
void BM_SaveHistory(benchmark::State &state) {
    const QList<ClipboardItem> items = largeHistory();
    const QString path = benchFolder().filePath(QStringLiteral("history.plist"));
    qint64 peak = 0;
    for (auto _ : state) {
        // The reset comes first, so that the peak starts from about the size read next. With
        // 150000 KiB before and a peak of 152048 KiB, the save needed 2048 KiB extra. Encoding is
        // inside the window, so its memory counts as well.
        resetPeakMemory();
        const qint64 before = statusKiB("VmRSS");
        const PlistCodec::Encoded encoded = PlistCodec::encodeHistory(items);
        StoreFiles::writeAtomically(
            path, [&encoded](const StoreFiles::Sink &sink) { return encoded.write(sink); });
        // Keeps the worst of the iterations, not the last one.
        peak = std::max(peak, statusKiB("VmHWM") - before);
    }
    figures.savePeakKiB = peak;
    figures.fileBytes = QFileInfo(path).size();
    state.counters["MB"] = double(figures.fileBytes) / 1e6;
    state.counters["extra_peak_KiB"] = double(peak);
}
BENCHMARK(BM_SaveHistory)->Unit(benchmark::kMillisecond)->Iterations(5);

// Goes through the same writeAtomically as BM_SaveHistory, so the two differ in the encoding and
// in how the bytes reach the sink. The buffer is filled before the loop and is not timed.
void BM_RawWriteSameBytes(benchmark::State &state) {
    const QString path = benchFolder().filePath(QStringLiteral("raw.bin"));
    QByteArray bytes(qsizetype(figures.fileBytes), 'x');
    for (auto _ : state) {
        StoreFiles::writeAtomically(path, [&bytes](const StoreFiles::Sink &sink) {
            return sink(bytes.constData(), bytes.size());
        });
    }
}
BENCHMARK(BM_RawWriteSameBytes)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadHistory(benchmark::State &state) {
    const QString path = benchFolder().filePath(QStringLiteral("history.plist"));
    qsizetype count = 0;
    for (auto _ : state) {
        // The way HistoryStore reads its files.
        const BinaryPlistFile::Opened file = BinaryPlistFile::open(path);
        const auto items = file.file ? PlistCodec::decodeHistory(*file.file) : std::nullopt;
        // A count of -1 in the report means that the file did not open or did not decode. The file
        // and the items are local to the iteration, so releasing them is part of the time.
        count = items ? items->size() : -1;
        benchmark::DoNotOptimize(items);
    }
    state.counters["clips"] = double(count);
}
BENCHMARK(BM_LoadHistory)->Unit(benchmark::kMillisecond)->Iterations(5);

// Saving a history as loaded from its file: the payloads left in the old file stream into
// the new one. Measured against a raw copy of the same file in pieces (below).
void BM_SaveLoadedHistory(benchmark::State &state) {
    const QString source = benchFolder().filePath(QStringLiteral("history.plist"));
    const QString path = benchFolder().filePath(QStringLiteral("resaved.plist"));
    const qint64 before = statusKiB("VmRSS");
    // Loaded once, outside the timing. The file stays open in this scope through all saves, since
    // payloads are still read from it.
    const BinaryPlistFile::Opened file = BinaryPlistFile::open(source);
    const auto items = file.file ? PlistCodec::decodeHistory(*file.file) : std::nullopt;
    if (!items) {
        state.SkipWithError("the history did not load");
        return;
    }
    // Growth of resident memory caused by opening and decoding, taken before any save adds to it.
    figures.loadedKiB = statusKiB("VmRSS") - before;
    bool saved = true;
    for (auto _ : state) {
        const PlistCodec::Encoded encoded = PlistCodec::encodeHistory(*items);
        // After a first failure the && skips the remaining writes, and the check after the loop
        // reports it.
        saved =
            saved && StoreFiles::writeAtomically(path, [&encoded](const StoreFiles::Sink &sink) {
                return encoded.write(sink);
            });
    }
    // Compares sizes only, not contents. The save goes to a path of its own, so the source stays
    // as it was for each iteration and for the raw copy below.
    if (!saved || QFileInfo(path).size() != QFileInfo(source).size())
        state.SkipWithError("the saved history differs in size from the loaded one");
    state.counters["loaded_KiB"] = double(figures.loadedKiB);
}
BENCHMARK(BM_SaveLoadedHistory)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RawCopySameFile(benchmark::State &state) {
    const QString source = benchFolder().filePath(QStringLiteral("history.plist"));
    const QString path = benchFolder().filePath(QStringLiteral("copy.bin"));
    QByteArray piece(1024 * 1024, Qt::Uninitialized);
    for (auto _ : state) {
        QFile in(source);
        in.open(QIODevice::ReadOnly);
        StoreFiles::writeAtomically(path, [&](const StoreFiles::Sink &sink) {
            // Passes on the count that was read, not the size of the buffer, because the last
            // piece is usually shorter. A file of 100,000,000 bytes takes 95 full pieces of
            // 1,048,576 bytes and one of 385,280.
            for (qint64 read; (read = in.read(piece.data(), piece.size())) > 0;)
                if (!sink(piece.constData(), read))
                    return false;
            return true;
        });
    }
}
BENCHMARK(BM_RawCopySameFile)->Unit(benchmark::kMillisecond)->Iterations(5);

ClipboardItem largeClip(int number) {
    QByteArray bytes(8 * 1024 * 1024, Qt::Uninitialized);
    // Seeded by number, so each clip has its own content and every run the same. The 8,388,608
    // bytes are filled as 2,097,152 words of four bytes, with none left over; a size not divisible
    // by 4 would leave a tail unset.
    QRandomGenerator(1000 + number)
        .fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return ClipboardItem::make({{0, QStringLiteral("public.png"), bytes}}, 800000000.0 + number,
                               QStringLiteral("Viewer"), QStringLiteral("viewer"));
}

// Five distinct 8 MiB clips added to a store that saves to its folder, then deleted:
// resident memory over the start after the adds, after the save, and after the deletes.
void BM_FiveLargeClipsAddedAndDeleted(benchmark::State &state) {
    // Declared before the store, so the store is gone by the time the folder is removed.
    QTemporaryDir folder(benchFolder().filePath(QStringLiteral("large-XXXXXX")));
    FakeClock clock;
    FakeScheduler scheduler{clock};
    double added = 0, saved = 0, deleted = 0;
    for (auto _ : state) {
        HistoryStore store(folder.path(), clock, scheduler);
        // Read once the store exists, so its own set-up is left out. All three figures are
        // differences from this one value, not from each other; the payloads alone come to 40 MiB.
        const qint64 start = statusKiB("VmRSS");
        for (int i = 0; i < 5; ++i)
            store.add(largeClip(i));
        added = double(statusKiB("VmRSS") - start) / 1024;
        store.saveNow();
        saved = double(statusKiB("VmRSS") - start) / 1024;
        while (!store.items().isEmpty())
            store.remove(store.items().first());
        // Saves the emptied history too, so the last reading covers the state after the deletions
        // have been written.
        store.saveNow();
        deleted = double(statusKiB("VmRSS") - start) / 1024;
    }
    state.counters["added_MiB"] = added;
    state.counters["saved_MiB"] = saved;
    state.counters["deleted_MiB"] = deleted;
}
BENCHMARK(BM_FiveLargeClipsAddedAndDeleted)->Unit(benchmark::kMillisecond)->Iterations(1);

// Times plistlib.load of the same file inside Python (best of five), so start-up of
// the interpreter is not counted.
double pythonLoadSeconds(const QString &path) {
    // With -c, Python puts the first argument after the script into sys.argv[1], here the path.
    const QString script = QStringLiteral("import plistlib, sys, time\n"
                                          "best = None\n"
                                          "for _ in range(5):\n"
                                          "    start = time.perf_counter()\n"
                                          "    with open(sys.argv[1], 'rb') as f:\n"
                                          "        plistlib.load(f)\n"
                                          "    took = time.perf_counter() - start\n"
                                          "    best = took if best is None else min(best, took)\n"
                                          "print(best)\n");
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
    // Waits up to five minutes. Output that is not a number, or none at all, makes the function
    // return 0.
    python.waitForFinished(300000);
    return python.readAllStandardOutput().trimmed().toDouble();
}

// Prints like the console reporter and also copies the times main needs into figures.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            // The adjusted time is per iteration and in the unit of the benchmark, so it is
            // divided by the units in a second: 250 ms / 1000 = 0.25 s.
            const double seconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            // Compares only the start of the name, because the library appends settings such as
            // "/iterations:5". A new benchmark whose name begins with one of these would overwrite
            // its figure.
            if (run.benchmark_name().rfind("BM_SaveHistory", 0) == 0)
                figures.saveSeconds = seconds;
            else if (run.benchmark_name().rfind("BM_RawWriteSameBytes", 0) == 0)
                figures.rawSeconds = seconds;
            else if (run.benchmark_name().rfind("BM_LoadHistory", 0) == 0)
                figures.loadSeconds = seconds;
            else if (run.benchmark_name().rfind("BM_SaveLoadedHistory", 0) == 0)
                figures.resaveSeconds = seconds;
            else if (run.benchmark_name().rfind("BM_RawCopySameFile", 0) == 0)
                figures.rawCopySeconds = seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    // Also runs the benchmarks registered in bench_store_journal.cpp, which has no main of its
    // own. The figures are complete only after this call, so all printing follows it.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printJournalFigures();
    // Holds only if BM_SaveHistory has run, so the history.plist that Python loads next has been
    // written.
    if (figures.fileBytes > 0) {
        figures.pythonLoadSeconds =
            pythonLoadSeconds(benchFolder().filePath(QStringLiteral("history.plist")));
        std::printf("history file: %.1f MB\n", double(figures.fileBytes) / 1e6);
        std::printf("save %.1f ms vs raw write %.1f ms: ratio %.2f (target <= 1.5)\n",
                    figures.saveSeconds * 1e3, figures.rawSeconds * 1e3,
                    figures.saveSeconds / figures.rawSeconds);
        std::printf("extra peak memory during save: %.1f MiB (VmHWM after reset minus VmRSS "
                    "before)\n",
                    double(figures.savePeakKiB) / 1024);
        std::printf("load %.1f ms vs Python plistlib.load %.1f ms: ratio %.2f (target <= 0.5)\n",
                    figures.loadSeconds * 1e3, figures.pythonLoadSeconds * 1e3,
                    figures.loadSeconds / figures.pythonLoadSeconds);
        // These two benchmarks can be filtered out on their own; without the raw copy there is
        // nothing to divide by.
        if (figures.rawCopySeconds > 0)
            std::printf("save of the loaded history %.1f ms vs raw copy of its file %.1f ms: "
                        "ratio %.2f; resident memory of the loaded history %.1f MiB\n",
                        figures.resaveSeconds * 1e3, figures.rawCopySeconds * 1e3,
                        figures.resaveSeconds / figures.rawCopySeconds,
                        double(figures.loadedKiB) / 1024);
    }
    benchmark::Shutdown();
    return 0;
}
