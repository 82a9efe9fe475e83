// Needs a Wayland compositor with data control (WAYLAND_DISPLAY, e.g. the headless sway of
// scripts/headless-sway), wl-copy and wl-paste, and no other clipboard traffic meanwhile.
#include "capture/ClipboardMonitor.h"
#include "platform/Clock.h"
#include "platform/QtScheduler.h"
#include "platform/fake/FakeFrontmostApplication.h"
#include "platform/wayland/WaylandPasteboard.h"
#include "store/HistoryStore.h"
#include "support/EventLoopWaits.h"
#include "support/WaylandClients.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

// One wl-paste run to its end, waited for without turning the event loop: the reference
// time of another client reading the copy.
QByteArray wlPasteToItsEnd(const QString &type) {
    QProcess paste;
    paste.start(QStringLiteral("wl-paste"),
                {QStringLiteral("--no-newline"), QStringLiteral("--type"), type});
    paste.waitForFinished();
    return paste.readAllStandardOutput();
}

// From the moment wl-copy starts until the clip is at the top of the history, through the
// real monitor, against the time until another client (wl-paste, started again and again)
// reads the same copy.
void BM_CopyToClipAtTopOfHistory(benchmark::State &state) {
    SystemClock clock;
    QtScheduler scheduler;
    HistoryStore store(std::nullopt, clock, scheduler);
    const std::unique_ptr<WaylandPasteboard> pasteboard = WaylandPasteboard::create();
    if (!pasteboard) {
        state.SkipWithError("no Wayland compositor with data control");
        return;
    }
    FakeFrontmostApplication frontmost;
    ClipboardMonitor monitor(*pasteboard, frontmost, store, clock, scheduler);
    monitor.start();
    int copy = 0;
    double ours = 0;
    double reference = 0;
    for (auto _ : state) {
        const QString text = QStringLiteral("benchmark copy %1").arg(++copy);
        QElapsedTimer timer;
        timer.start();
        WlCopy wlCopy(QStringLiteral("text/plain"), text.toUtf8());
        const bool captured = spinUntil([&] { return store.items().value(0).plainText() == text; });
        const double ourSeconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(ourSeconds);
        wlCopy.end();
        if (!captured)
            state.SkipWithError("copy was not captured");

        const QString again = text + QStringLiteral(" (reference)");
        timer.restart();
        WlCopy referenceCopy(QStringLiteral("text/plain"), again.toUtf8());
        spinUntil([&] { return wlPasteToItsEnd(QStringLiteral("text/plain")) == again.toUtf8(); });
        reference += double(timer.nsecsElapsed()) / 1e9;
        ours += ourSeconds;
        referenceCopy.end();
        spinUntil([&] { return store.items().value(0).plainText() == again; });
    }
    state.counters["ours_ms"] = benchmark::Counter(ours * 1000, benchmark::Counter::kAvgIterations);
    state.counters["wl_paste_ms"] =
        benchmark::Counter(reference * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = ours / reference;
}
BENCHMARK(BM_CopyToClipAtTopOfHistory)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

// Reading an 8 MiB payload through data control against `wl-paste` of the same payload.
void BM_Read8MiBAgainstWlPaste(benchmark::State &state) {
    QByteArray payload(8 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < payload.size(); ++i)
        payload[i] = char((i * 31) >> 3);
    const QString type = QStringLiteral("application/octet-stream");
    WlCopy owner(type, payload);
    // wl-copy takes the clipboard once it has read all of its input.
    spinUntil([&] {
        QProcess list;
        list.start(QStringLiteral("wl-paste"), {QStringLiteral("--list-types")});
        list.waitForFinished();
        return list.readAllStandardOutput().contains(type.toUtf8());
    });
    double ours = 0;
    double reference = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Reads the current content at once, as the selection present at its start.
        const std::unique_ptr<WaylandPasteboard> pasteboard = WaylandPasteboard::create();
        const bool read = pasteboard && spinUntil([&] { return pasteboard->isComplete(); });
        const double ourSeconds = double(timer.nsecsElapsed()) / 1e9;
        const QList<PasteboardItem> items =
            pasteboard ? pasteboard->items() : QList<PasteboardItem>();
        if (!read || items.isEmpty() || items[0].entries.isEmpty() ||
            items[0].entries[0].data.value_or(QByteArray()) != payload)
            state.SkipWithError("payload not read");

        timer.restart();
        const QByteArray pasted = wlPasteToItsEnd(type);
        const double wlPasteSeconds = double(timer.nsecsElapsed()) / 1e9;
        if (pasted != payload)
            state.SkipWithError("wl-paste did not read the payload");
        state.SetIterationTime(ourSeconds);
        ours += ourSeconds;
        reference += wlPasteSeconds;
    }
    owner.end();
    state.counters["ours_ms"] = benchmark::Counter(ours * 1000, benchmark::Counter::kAvgIterations);
    state.counters["wl_paste_ms"] =
        benchmark::Counter(reference * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = ours / reference;
}
BENCHMARK(BM_Read8MiBAgainstWlPaste)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
