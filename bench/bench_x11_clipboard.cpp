// Needs an X server (DISPLAY), xclip and no other clipboard traffic meanwhile.
#include "capture/ClipboardMonitor.h"
#include "model/PasteboardTypes.h"
#include "platform/Clock.h"
#include "platform/QtScheduler.h"
#include "platform/x11/X11FrontmostApplication.h"
#include "platform/x11/X11Pasteboard.h"
#include "store/HistoryStore.h"
#include "support/ClipboardClients.h"
#include "support/EventLoopWaits.h"
#include "support/ScreenshotLikeImage.h"
#include "support/X11Capture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <csignal>
#include <sys/resource.h>

namespace {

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

// From the moment xclip starts until the clip is at the top of the history, through the
// real monitor woken by the pasteboard's change notice. Twenty copies; the median is the
// figure to look at.
void BM_CopyToClipAtTopOfHistory(benchmark::State &state) {
    X11Capture capture;
    HistoryStore &store = capture.store;
    int copy = 0;
    for (auto _ : state) {
        const QString text = QStringLiteral("benchmark copy %1").arg(++copy);
        ClipboardOwner xclip;
        QElapsedTimer timer;
        timer.start();
        xclip.startXclip(QStringLiteral("UTF8_STRING"), text.toUtf8());
        const bool captured = spinUntil([&] { return store.items().value(0).plainText() == text; });
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        xclip.end();
        if (!captured)
            state.SkipWithError("copy was not captured");
    }
}
BENCHMARK(BM_CopyToClipAtTopOfHistory)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);

// Reading an 8 MiB payload (INCR from xclip) against `xclip -o` of the same payload.
void BM_Read8MiBAgainstXclip(benchmark::State &state) {
    QByteArray payload(8 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < payload.size(); ++i)
        payload[i] = char((i * 31) >> 3);
    const QString target = QStringLiteral("application/octet-stream");
    ClipboardOwner owner;
    owner.startXclip(target, payload);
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
    owner.end();
    state.counters["ours_ms"] = benchmark::Counter(ours * 1000, benchmark::Counter::kAvgIterations);
    state.counters["xclip_ms"] =
        benchmark::Counter(reference * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = ours / reference;
}
BENCHMARK(BM_Read8MiBAgainstXclip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

#ifdef STASHWELL_SELECTION_OWNER
// An image copied by a Qt program (setImage) or a GTK program (gtk_clipboard_set_image):
// from the moment the pasteboard learns of the copy until the clip is at the top of the
// history, against `xclip -o -t image/png` of the same image from the same owner, measured
// right after. Both wait for the owner to encode its PNG; the ratio shows what reading
// only that one format costs beside it. Arguments: toolkit (0 Qt, 1 GTK), image height.
void BM_ImageCopyToClip(benchmark::State &state) {
    const bool gtk = state.range(0) == 1;
    const QSize size = state.range(1) == 2160 ? QSize(3840, 2160) : QSize(1920, 1080);
    QTemporaryDir folder;
    const QString imageFile = folder.filePath(QStringLiteral("screenshot.png"));
    screenshotLikeImage(size).save(imageFile);

    X11Capture capture;
    HistoryStore &store = capture.store;
    X11Pasteboard &pasteboard = capture.pasteboard;
    double ours = 0;
    double reference = 0;
    qsizetype pngBytes = 0;
    for (auto _ : state) {
        QProcess owner;
        owner.setStandardErrorFile(QProcess::nullDevice());
        const qint64 countBefore = pasteboard.changeCount();
        const qsizetype clipsBefore = store.items().size();
        if (gtk)
            owner.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(STASHWELL_GTK_IMAGE_OWNER), imageFile});
        else
            owner.start(QStringLiteral(STASHWELL_SELECTION_OWNER),
                        {QStringLiteral("--image=") + imageFile});
        if (!spinUntil([&] { return pasteboard.changeCount() != countBefore; }, 20000)) {
            state.SkipWithError("the owner did not take the clipboard");
            break;
        }
        QElapsedTimer timer;
        timer.start();
        const bool captured = spinUntil(
            [&] {
                return store.items().size() > clipsBefore &&
                       store.items().first().data(PasteboardTypes::png).has_value();
            },
            20000);
        const double ourSeconds = double(timer.nsecsElapsed()) / 1e9;
        if (!captured) {
            state.SkipWithError("the image was not captured");
            endProcess(owner);
            break;
        }
        pngBytes = store.items().first().data(PasteboardTypes::png)->size();

        QProcess xclip;
        xclip.setStandardOutputFile(QProcess::nullDevice());
        timer.restart();
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                              QStringLiteral("clipboard"), QStringLiteral("-t"),
                                              QStringLiteral("image/png")});
        xclip.waitForFinished(30000);
        const double xclipSeconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(ourSeconds);
        ours += ourSeconds;
        reference += xclipSeconds;
        endProcess(owner);
        store.clearAll();
    }
    state.counters["ours_ms"] = benchmark::Counter(ours * 1000, benchmark::Counter::kAvgIterations);
    state.counters["xclip_ms"] =
        benchmark::Counter(reference * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
    state.counters["png_KB"] = double(pngBytes) / 1024;
    state.SetLabel(QStringLiteral("%1 %2x%3")
                       .arg(gtk ? QStringLiteral("GTK") : QStringLiteral("Qt"))
                       .arg(size.width())
                       .arg(size.height())
                       .toStdString());
}
BENCHMARK(BM_ImageCopyToClip)
    ->ArgsProduct({{0, 1}, {1080, 2160}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
#endif

// CPU time the running monitor costs while nothing is copied, as a share of one core.
void BM_IdlePollingCost(benchmark::State &state) {
    X11Capture capture;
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
