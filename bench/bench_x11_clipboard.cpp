// Needs an X server (DISPLAY), xclip and no other clipboard traffic meanwhile.
#include "capture/ClipboardMonitor.h"
#include "platform/Clock.h"
#include "platform/QtScheduler.h"
#include "platform/x11/X11FrontmostApplication.h"
#include "platform/x11/X11Pasteboard.h"
#include "store/HistoryStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <csignal>
#include <sys/resource.h>

namespace {

// Runs the event loop until `done` holds; false after `timeoutMs`.
template<typename Predicate> bool spinUntil(Predicate done, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(200);
    }
    return true;
}

void startXclipOwner(QProcess &xclip, const QString &target, const QByteArray &bytes) {
    xclip.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    xclip.setStandardErrorFile(QProcess::nullDevice());
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                 QStringLiteral("clipboard"), QStringLiteral("-t"), target, QStringLiteral("-i")});
    xclip.waitForStarted();
    xclip.write(bytes);
    xclip.closeWriteChannel();
}

void endProcess(QProcess &process) {
    process.kill();
    process.waitForFinished();
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// From the moment xclip starts until the clip is at the top of the history, through
// the real monitor polling every 0.2 s.
void BM_CopyToClipAtTopOfHistory(benchmark::State &state) {
    SystemClock clock;
    QtScheduler scheduler;
    HistoryStore store(std::nullopt, clock, scheduler);
    X11Pasteboard pasteboard;
    X11FrontmostApplication frontmost;
    ClipboardMonitor monitor(pasteboard, frontmost, store, clock, scheduler);
    monitor.start();
    int copy = 0;
    for (auto _ : state) {
        const QString text = QStringLiteral("benchmark copy %1").arg(++copy);
        QProcess xclip;
        QElapsedTimer timer;
        timer.start();
        startXclipOwner(xclip, QStringLiteral("UTF8_STRING"), text.toUtf8());
        const bool captured = spinUntil([&] { return store.items().value(0).plainText() == text; });
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        endProcess(xclip);
        if (!captured)
            state.SkipWithError("copy was not captured");
    }
}
BENCHMARK(BM_CopyToClipAtTopOfHistory)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// Reading an 8 MiB payload (INCR from xclip) against `xclip -o` of the same payload.
void BM_Read8MiBAgainstXclip(benchmark::State &state) {
    QByteArray payload(8 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < payload.size(); ++i)
        payload[i] = char((i * 31) >> 3);
    const QString target = QStringLiteral("application/octet-stream");
    QProcess owner;
    startXclipOwner(owner, target, payload);
    QThread::msleep(300);
    double ours = 0;
    double reference = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        X11Pasteboard pasteboard; // reads the current content at once
        const bool read = spinUntil([&] {
            const QList<PasteboardItem> items = pasteboard.items();
            return !items.isEmpty() && !items[0].entries.isEmpty() &&
                   items[0].entries[0].data.has_value();
        });
        const double ourSeconds = double(timer.nsecsElapsed()) / 1e9;
        if (!read || pasteboard.items()[0].entries[0].data->size() != payload.size())
            state.SkipWithError("payload not read");

        QProcess xclip;
        xclip.setStandardOutputFile(QProcess::nullDevice());
        timer.restart();
        xclip.start(QStringLiteral("xclip"),
                    {QStringLiteral("-o"), QStringLiteral("-selection"),
                     QStringLiteral("clipboard"), QStringLiteral("-t"), target});
        xclip.waitForFinished();
        const double xclipSeconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(ourSeconds);
        ours += ourSeconds;
        reference += xclipSeconds;
    }
    endProcess(owner);
    state.counters["ours_ms"] = benchmark::Counter(ours * 1000, benchmark::Counter::kAvgIterations);
    state.counters["xclip_ms"] =
        benchmark::Counter(reference * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = ours / reference;
}
BENCHMARK(BM_Read8MiBAgainstXclip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// CPU time the running monitor costs while nothing is copied, as a share of one core.
void BM_IdlePollingCost(benchmark::State &state) {
    SystemClock clock;
    QtScheduler scheduler;
    HistoryStore store(std::nullopt, clock, scheduler);
    X11Pasteboard pasteboard;
    X11FrontmostApplication frontmost;
    ClipboardMonitor monitor(pasteboard, frontmost, store, clock, scheduler);
    monitor.start();
    const int seconds = int(state.range(0));
    for (auto _ : state) {
        const double cpuBefore = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop idle;
        QTimer::singleShot(seconds * 1000, &idle, &QEventLoop::quit);
        idle.exec();
        const double cpu = cpuSeconds() - cpuBefore;
        state.counters["cpu_percent_of_core"] = 100.0 * cpu / (double(wall.elapsed()) / 1000.0);
    }
}
BENCHMARK(BM_IdlePollingCost)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
