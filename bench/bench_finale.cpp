#include "finale/FinaleClipService.h"
#include "model/Timestamp.h"
#include "platform/NotificationCenter.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeScheduler.h"
#include "store/HistoryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int sessionEntryCount = 40;

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// A Finale caches folder with two sessions; the newer one holds 40 entries. With
// `allClipFiles` every entry is a clip file (each one is stat'ed on every tick);
// otherwise the folder looks like a real session: one clip file, a backup of it, three
// autosave files and Finale's other temporary files.
struct FinaleFolder {
    QTemporaryDir temp;
    QString root = temp.path() + QStringLiteral("/com.makemusic.Finale27");
    QString session = root + QStringLiteral("/Finale Temp Files 2");

    explicit FinaleFolder(bool allClipFiles) {
        QDir().mkpath(root + QStringLiteral("/Finale Temp Files 1"));
        QDir().mkpath(session);
        const QByteArray clip = QByteArray("ENIGMA BINARY FILE") + QByteArray(40 * 1024, 'm');
        for (int i = 0; i < sessionEntryCount; ++i) {
            QString name;
            if (allClipFiles || i == 0)
                name = QStringLiteral("EnigmaTemp%1").arg(i);
            else if (i == 1)
                name = QStringLiteral("EnigmaTemp0.bak");
            else if (i < 5)
                name = QStringLiteral("NfTemp%1").arg(i);
            else
                name = QStringLiteral("FinTemp%1.tmp").arg(i);
            writeFile(session + QLatin1Char('/') + name, clip);
        }
    }
};

void runPollWithoutChange(benchmark::State &state, bool allClipFiles) {
    FinaleFolder folder(allClipFiles);
    // Ten seconds on, so that the autosave files count as old.
    FakeClock clock(Timestamp::now() + 10);
    FakeScheduler scheduler(clock);
    HistoryStore store(std::nullopt, clock, scheduler);
    NotificationCenter notifications;
    FinaleClipService service(store, notifications, clock, scheduler, folder.root);
    service.poll(); // the baseline
    for (auto _ : state)
        service.poll();
    if (!store.items().isEmpty() || service.fileStates().isEmpty())
        state.SkipWithError("the folder was not watched as expected");
}

void pollTickSessionOf40(benchmark::State &state) {
    runPollWithoutChange(state, false);
}

void pollTick40ClipFiles(benchmark::State &state) {
    runPollWithoutChange(state, true);
}

// Reference: the same two listings through QDir::entryInfoList, asking each entry for
// its modification time and size.
void referenceEntryInfoListing(benchmark::State &state) {
    FinaleFolder folder(false);
    for (auto _ : state) {
        qint64 total = 0;
        for (const QString &dir : {folder.root, folder.session}) {
            const QFileInfoList infos =
                QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted);
            for (const QFileInfo &info : infos)
                total += info.lastModified().toMSecsSinceEpoch() + info.size();
        }
        benchmark::DoNotOptimize(total);
    }
}

} // namespace

BENCHMARK(pollTickSessionOf40)->Unit(benchmark::kMicrosecond);
BENCHMARK(pollTick40ClipFiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(referenceEntryInfoListing)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
