// The panel on screen (needs DISPLAY): from toggle to the first frame with a full history
// of 300 clips, and the frame times of one scroll through all 300 rows. Software Qt Quick
// rendering, as in the tests; the panel has its real window, scene and logic, while the
// pasteboard, keys, clock and timers are the in-memory ones.
#include "capture/ClipboardMonitor.h"
#include "inspector/SaveDialog.h"
#include "model/PasteboardTypes.h"
#include "panel/PanelController.h"
#include "panel/PanelLogic.h"
#include "panel/PanelRootView.h"
#include "panel/qml/FloatingPanel.h"
#include "panel/qml/PanelScene.h"
#include "platform/NotificationCenter.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeFrontmostApplication.h"
#include "platform/fake/FakeKeySender.h"
#include "platform/fake/FakePasteboard.h"
#include "platform/fake/FakeScheduler.h"
#include "platform/x11/X11WindowEffects.h"
#include "store/HistoryStore.h"
#include "theme/Theme.h"
#include "views/ThumbCache.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QQuickItem>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {
// Also the number of clips that BM_BuildSceneToFirstFrame loads afresh in each pass.
constexpr int historySize = 300;
// The distance moved per frame; a smaller step means more frames for the same list.
constexpr int scrollStepPixels = 24;

// Answers at once with no path, so nothing in the scene can open a dialog and block the run.
struct CancellingSaveDialog final : SaveDialog {
    std::optional<QString> askSavePath(const QString &) override { return std::nullopt; }
};

QByteArray smallPng(int seed) {
    QImage image(48, 32, QImage::Format_RGB32);
    // Image clips have i = 3, 13, 23 and so on, and 37 × 10 leaves 10 modulo 360, so the hue moves
    // by 10 each time: 111, 121, 131. The thirty images therefore all have different colours.
    image.fill(QColor::fromHsv((seed * 37) % 360, 160, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A history as a busy day leaves it: mostly text, every tenth clip an image, some rich
// text, a few pinned.
struct Panel {
    // Members are built in this order and destroyed in reverse, and later ones take references to
    // earlier ones, so the order must hold. The scene comes last and goes first, and the folder
    // outlives the settings file inside it.
    QTemporaryDir settingsDir;
    QSettings settings{settingsDir.filePath(QStringLiteral("panel.ini")), QSettings::IniFormat};
    FakeClock clock;
    FakeScheduler scheduler{clock};
    FakePasteboard pasteboard;
    FakeFrontmostApplication frontmost;
    FakeKeySender keySender;
    X11WindowEffects windowEffects;
    FloatingPanel window{windowEffects};
    NotificationCenter notifications;
    // Without a folder the history stays in memory and no disk work enters the frame times.
    HistoryStore store{std::nullopt, clock, scheduler};
    ClipboardMonitor monitor{pasteboard, frontmost, store, clock, scheduler};
    PanelServices services{store, monitor, settings, notifications, keySender, clock, scheduler};
    PanelLogic logic{window, services};
    PanelController &controller = logic.controller();
    Theme theme;
    CancellingSaveDialog saveDialog;
    ThumbCache thumbs;
    std::unique_ptr<PanelScene> scene;

    // Passing false leaves the scene out, so that a benchmark can time buildScene by itself.
    explicit Panel(bool withScene = true) {
        for (int i = 0; i < historySize; ++i) {
            QList<Representation> reps;
            // The image test comes first and wins where both match: i = 23 meets both conditions
            // and becomes an image. This yields 30 images, 39 rich texts and 231 plain texts.
            if (i % 10 == 3) {
                reps.append({0, PasteboardTypes::png, smallPng(i)});
            } else if (i % 7 == 2) {
                const QByteArray text = "Meeting notes " + QByteArray::number(i);
                reps.append({0, PasteboardTypes::rtf, "{\\rtf1 {\\b " + text + "}}"});
                reps.append({0, PasteboardTypes::plainText, text});
            } else {
                reps.append({0, PasteboardTypes::plainText,
                             "Clip number " + QByteArray::number(i) +
                                 ": the quick brown fox jumps over the lazy dog"});
            }
            // Advancing before each clip gives it a later time than the one before.
            clock.advance(13);
            store.add(ClipboardItem::make(reps, clock.now(), QStringLiteral("Editor")));
            if (i % 50 == 0)
                store.togglePin(store.items().first());
        }
        if (withScene)
            buildScene();
    }

    void buildScene() {
        scene = std::make_unique<PanelScene>(window, services, logic, theme, saveDialog, thumbs,
                                             windowEffects);
    }

    QQuickItem *find(const QString &name) const {
        // Searches breadth first over the visual children, so of several items with the same name
        // the one nearest the root is returned. The scene must have been built before this is
        // called.
        QList<QQuickItem *> pending{scene->rootItem()};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            if (item->objectName() == name)
                return item;
            pending.append(item->childItems());
        }
        return nullptr;
    }

    // Runs the event loop until the window has put a frame on screen.
    bool waitForFrame() {
        QEventLoop loop;
        bool swapped = false;
        // With the loop as context, the lambda runs in the loop's thread even if the signal comes
        // from a render thread, so the flag needs no lock.
        const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
            swapped = true;
            loop.quit();
        });
        // Ends the wait after two seconds when no frame comes; swapped then stays false. The timer
        // is tied to the loop and dies with it, so a leftover one cannot cut a later wait short.
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(connection);
        return swapped;
    }
};

Panel &panel() {
    // Built on first use, inside a benchmark, when main has already created the QApplication that
    // windows need.
    static Panel instance;
    return instance;
}

void BM_ToggleToFirstFrame(benchmark::State &state) {
    Panel &p = panel();
    for (auto _ : state) {
        // The timed toggle has to show the panel, so a visible one is hidden first and its events
        // are handled before the timer starts.
        if (p.window.isVisible()) {
            p.controller.toggle();
            QCoreApplication::processEvents();
        }
        QElapsedTimer timer;
        timer.start();
        p.controller.toggle();
        if (!p.waitForFrame()) {
            state.SkipWithError("no frame within 2 s");
            return;
        }
        // Manual time is given in seconds: 16,000,000 ns is 0.016. Only this span counts, so
        // hiding the panel does not.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_ToggleToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The first show after start: the scene is built (QML loaded, 300 clips in the models)
// and the panel shown, up to its first frame.
void BM_BuildSceneToFirstFrame(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        // A new panel for each pass, not the shared one, with its history filled before the timer
        // starts.
        auto fresh = std::make_unique<Panel>(false);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        fresh->buildScene();
        fresh->controller.toggle();
        if (!fresh->waitForFrame()) {
            state.SkipWithError("no frame within 2 s");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        // Tearing the panel down is kept out of the CPU figure too, which manual time alone would
        // not do.
        state.PauseTiming();
        fresh.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildSceneToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScrollThroughHistory(benchmark::State &state) {
    Panel &p = panel();
    // The toggle benchmark may have been filtered out, so the panel is shown here if needed, and a
    // frame awaited, before the list is looked up.
    if (!p.window.isVisible()) {
        p.controller.toggle();
        p.waitForFrame();
    }
    auto *list = p.find(QStringLiteral("clipListView"));
    if (!list) {
        state.SkipWithError("no list");
        return;
    }
    std::vector<double> frameMs;
    for (auto _ : state) {
        list->setProperty("contentY", 0);
        p.waitForFrame();
        QElapsedTimer total;
        total.start();
        int frames = 0;
        for (;;) {
            // Read again at every step, because a list view estimates its height from the rows
            // created so far and may move its origin. With a content height of 9000, a view of 600
            // and an origin of 0, the bottom is 8400, or 350 steps.
            const qreal contentHeight = list->property("contentHeight").toReal();
            const qreal bottom =
                contentHeight - list->height() + list->property("originY").toReal();
            const qreal y = list->property("contentY").toReal();
            if (y >= bottom)
                break;
            QElapsedTimer frame;
            frame.start();
            // The last step is cut to land exactly on the bottom, which lets the loop end.
            list->setProperty("contentY", std::min(bottom, y + scrollStepPixels));
            if (!p.waitForFrame())
                break;
            frameMs.push_back(double(frame.nsecsElapsed()) / 1e6);
            ++frames;
        }
        state.SetIterationTime(double(total.nsecsElapsed()) / 1e9);
        // Holds the count of the last pass, while frameMs gathers the frames of all passes.
        state.counters["frames"] = frames;
    }
    // The percentiles are read by index and so need sorted values: of 1050 frames, the median is
    // at index 525 and the 95th percentile at 1050 * 95 / 100 = 997.
    std::sort(frameMs.begin(), frameMs.end());
    if (!frameMs.empty()) {
        state.counters["median_frame_ms"] = frameMs[frameMs.size() / 2];
        state.counters["p95_frame_ms"] = frameMs[frameMs.size() * 95 / 100];
        state.counters["max_frame_ms"] = frameMs.back();
    }
}
BENCHMARK(BM_ScrollThroughHistory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char **argv) {
    // Must come before the first Quick window is created, as the choice cannot change afterwards.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
