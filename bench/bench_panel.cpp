// One search keystroke in the panel: setting the search text and reading both lists back,
// over a full history of 300 mixed clips (text, RTF, HTML, images, files). Target: 2 ms.
// Opening the inspector on large texts and a large image, in the panel's real scene (software
// rendering on the offscreen platform): the longest the main thread is busy at one stretch (the
// time shown) until a frame shows the inspector whole, and the memory it takes at its peak over
// what was resident before. Target: 50 ms and 50 MB for any payload up to 8 MiB.
#include "model/ClipboardItem.h"
#include "model/PasteboardTypes.h"
#include "panel/PanelLogic.h"
#include "panel/qml/PanelAssembly.h"
#include "platform/fake/FakeWindowEffects.h"
#include "support/FakePanelWindow.h"
#include "support/FakeServices.h"
#include "support/QuickItems.h"
#include "support/RecordingSaveDialog.h"
#include "views/ThumbCache.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QRegularExpression>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>

namespace {
QByteArray png(int seed) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(seed % 360, 200, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QList<Representation> mixedClip(int i) {
    const QByteArray words =
        QStringLiteral("note %1 about the quarterly figures and the travel plan for team %2")
            .arg(i)
            .arg(i % 17)
            .toUtf8();
    switch (i % 5) {
    case 0:
        return {{0, PasteboardTypes::plainText, words}};
    case 1:
        return {{0, PasteboardTypes::rtf,
                 "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0\\b " + words + "\\b0\\par}"},
                {0, PasteboardTypes::plainText, words}};
    case 2:
        return {{0, PasteboardTypes::html, "<p><b>" + words + "</b></p>"}};
    case 3:
        return {{0, PasteboardTypes::png, png(i)}};
    default:
        return {{0, PasteboardTypes::fileUrl,
                 QStringLiteral("file:///home/user/Documents/report-%1.pdf").arg(i).toUtf8()},
                {1, PasteboardTypes::fileUrl,
                 QStringLiteral("file:///home/user/Pictures/photo-%1.jpg").arg(i).toUtf8()}};
    }
}

// The panel's logic as the program builds it, over a full history on the fake services.
struct Panel : FakeServices {
    FakePanelWindow window;
    std::unique_ptr<PanelLogic> logic;

    Panel() {
        for (int i = 0; i < 300; ++i) {
            clock.advance(1);
            ClipboardItem item =
                ClipboardItem::make(mixedClip(i), clock.now(), QStringLiteral("App %1").arg(i % 7));
            store.add(item);
            if (i % 25 == 0)
                store.togglePin(store.items().first());
        }
        freshLogic();
    }

    PanelRootView &view() { return logic->view(); }

    // The panel as it is right after the program built it: no clip's preview worked out yet.
    void freshLogic() {
        logic.reset();
        logic = std::make_unique<PanelLogic>(window, store, monitor, settings, notifications,
                                             keySender, clock, scheduler, programCommands);
    }
};

const QStringList typing{QStringLiteral("t"),     QStringLiteral("tr"),
                         QStringLiteral("tra"),   QStringLiteral("trav"),
                         QStringLiteral("trave"), QStringLiteral("travel"),
                         QStringLiteral("png"),   QStringLiteral("report-1"),
                         QStringLiteral("app 3"), QString()};

void BM_SearchKeystroke(benchmark::State &state) {
    Panel panel;
    qsizetype next = 0;
    qsizetype shown = 0;
    for (auto _ : state) {
        panel.view().search().setText(typing[next++ % typing.size()]);
        shown = panel.view().search().pinnedItems().size() +
                panel.view().search().historyItems().size();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["clips"] = double(panel.store.items().size());
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMicrosecond);

// The first keystroke after the panel is built: every clip's preview is worked
// out once (RTF read, image size probed, file names taken apart) before matching.
void BM_FirstSearchKeystroke(benchmark::State &state) {
    Panel panel;
    for (auto _ : state) {
        state.PauseTiming();
        panel.freshLogic();
        state.ResumeTiming();
        panel.view().search().setText(QStringLiteral("travel"));
        benchmark::DoNotOptimize(panel.view().search().pinnedItems().size() +
                                 panel.view().search().historyItems().size());
    }
}
BENCHMARK(BM_FirstSearchKeystroke)->Unit(benchmark::kMicrosecond);

// One line of `size` letters and digits, as a key, a hash or base64 data arrives: it offers
// no place to break a line (a space, a "/" or a "+" would be one), which is what makes
// Qt's layout of a whole line quadratic.
QByteArray oneLineText(qsizetype size) {
    QByteArray text(size, Qt::Uninitialized);
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789ab";
    for (qsizetype i = 0; i < size; ++i)
        text[i] = alphabet[(i * 7 + i / 64) % 64];
    return text;
}

// One line of about `size` bytes of words.
QByteArray oneLineOfWords(qsizetype size) {
    const QByteArray words = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do ";
    QByteArray text;
    text.reserve(size);
    while (text.size() < size)
        text += words;
    text.truncate(size);
    return text;
}

// `count` short lines: a column of numbers pasted from a spreadsheet or a log.
QByteArray numberedLines(qsizetype count) {
    QByteArray text;
    for (qsizetype i = 1; i <= count; ++i)
        text += QByteArray::number(i) + '\n';
    return text;
}

// About `size` bytes of prose in lines of 70 to 80 characters.
QByteArray proseLines(qsizetype size) {
    const QByteArray line =
        "The quick brown fox jumps over the lazy dog while the cat watches it all.\n";
    QByteArray text;
    text.reserve(size + line.size());
    while (text.size() < size)
        text += line;
    return text;
}

// Kilobytes of a line of /proc/self/status ("VmRSS:", "VmHWM:").
double statusKiB(const char *field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QString text = QString::fromLatin1(status.readAll());
    const QRegularExpression pattern(QLatin1String(field) + QStringLiteral(":\\s+(\\d+)"));
    return pattern.match(text).captured(1).toDouble();
}

// The peak resident memory starts again from the memory resident now, after the heap gave
// back what earlier cases freed (it would otherwise serve this case without new pages).
void resetPeakMemory() {
    malloc_trim(0);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

// The panel's real scene over the fake services, shown on the offscreen platform.
struct PanelOnScreen : FakeServices {
    RecordingSaveDialog saveDialog;
    FakeWindowEffects windowEffects;
    ThumbCache thumbs;
    PanelAssembly panel{store,     monitor,         settings,   notifications, keySender,    clock,
                        scheduler, programCommands, saveDialog, thumbs,        windowEffects};

    PanelOnScreen() {
        panel.controller().toggle();
        panel.window().grabWindow();
    }

    QString idOf(const ClipboardItem &item) const {
        return item.id.toString(QUuid::WithoutBraces).toUpper();
    }

    ClipboardItem add(const QString &type, const QByteArray &bytes) {
        clock.advance(1);
        store.add(ClipboardItem::make({{0, type, bytes}}, clock.now(), QStringLiteral("Editor")));
        return store.items().first();
    }

    struct Opening {
        double longestStallMs = 0; // the longest the main thread was busy at one stretch
        double toShownMs = 0;      // until a frame shows the inspector whole, slide done
    };

    // Opens the inspector on the clip and runs the event loop, a frame at a time, until a
    // frame shows it whole (the slide done, its text laid out).
    Opening open(const ClipboardItem &item) {
        Opening opening;
        QElapsedTimer total;
        total.start();
        QElapsedTimer step;
        step.start();
        panel.actions().rowInspect(idOf(item));
        opening.longestStallMs = double(step.nsecsElapsed()) / 1e6;
        QQuickItem *area = QuickItems::find(panel.scene().rootItem(), "inspectorArea");
        bool shown = false;
        constexpr qint64 giveUpMs = 600000;
        while (!shown && total.elapsed() < giveUpMs) {
            step.restart();
            shown = area->height() == 290 && (shownCharacters() >= 0 || imageShown());
            QCoreApplication::processEvents();
            panel.window().grabWindow();
            opening.longestStallMs =
                std::max(opening.longestStallMs, double(step.nsecsElapsed()) / 1e6);
        }
        opening.toShownMs = double(total.nsecsElapsed()) / 1e6;
        return opening;
    }

    void close() {
        panel.actions().closeInspector();
        panel.window().grabWindow();
        QCoreApplication::processEvents();
    }

    bool imageShown() {
        QQuickItem *image = QuickItems::findVisible(panel.scene().rootItem(), "payloadImage");
        return image && image->property("status").toInt() == 1; // Image.Ready
    }

    qsizetype shownCharacters() {
        QQuickItem *text = QuickItems::findVisible(panel.scene().rootItem(), "payloadText");
        return text ? text->property("text").toString().size() : -1;
    }
};

void BM_OpenInspector(benchmark::State &state, const QString &type, QByteArray (*make)(qsizetype),
                      qsizetype size) {
    PanelOnScreen screen;
    // The inspector's QML and the controls it uses are loaded once, by a first small clip.
    screen.open(screen.add(PasteboardTypes::plainText, "warm-up"));
    screen.close();
    const ClipboardItem item = screen.add(type, make(size));
    for (auto _ : state) {
        resetPeakMemory();
        const double rssBefore = statusKiB("VmRSS");
        const PanelOnScreen::Opening opening = screen.open(item);
        state.SetIterationTime(opening.longestStallMs / 1000);
        state.counters["to_shown_ms"] = opening.toShownMs;
        state.counters["peak_extra_MB"] = (statusKiB("VmHWM") - rssBefore) / 1024;
        state.counters["shown_chars"] = double(screen.shownCharacters());
        screen.close();
    }
    state.counters["payload_MiB"] = double(item.reps.first().data.size()) / (1 << 20);
}

void BM_OpenInspectorOnText(benchmark::State &state, QByteArray (*make)(qsizetype),
                            qsizetype size) {
    BM_OpenInspector(state, PasteboardTypes::plainText, make, size);
}

// A square PNG `side` pixels wide, of a gradient: too large to decode whole (244 MiB at
// 8000 × 8000), so the inspector decodes it scaled.
QByteArray squarePng(qsizetype side) {
    QImage image{int(side), int(side), QImage::Format_RGB32};
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, double(side));
    sky.setColorAt(0, QColor(255, 140, 60));
    sky.setColorAt(1, QColor(90, 40, 140));
    painter.fillRect(image.rect(), sky);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void BM_OpenInspectorOnImage(benchmark::State &state, qsizetype side) {
    BM_OpenInspector(state, PasteboardTypes::png, squarePng, side);
}

BENCHMARK_CAPTURE(BM_OpenInspectorOnText, oneLine256KiB, oneLineText, 256 << 10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_OpenInspectorOnText, oneLine1MiB, oneLineText, 1 << 20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_OpenInspectorOnText, oneLine8MiB, oneLineText, 8 << 20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_OpenInspectorOnText, wordsOneLine8MiB, oneLineOfWords, 8 << 20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_OpenInspectorOnText, lines1000000, numberedLines, 1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_OpenInspectorOnText, prose5MB, proseLines, 5000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_OpenInspectorOnImage, png8000x8000, 8000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Large buffers in mappings of their own, as the program has them.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
