// One search keystroke in the panel: setting the search text and reading both lists back,
// over a full history of 300 mixed clips (text, RTF, HTML, images, files). Target: 2 ms.
#include "model/ClipboardItem.h"
#include "model/PasteboardTypes.h"
#include "panel/PanelLogic.h"
#include "support/FakePanelWindow.h"
#include "support/FakeServices.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>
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
        logic = std::make_unique<PanelLogic>(window, panelServices());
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
} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
