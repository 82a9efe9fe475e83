#include "ClipboardClients.h"
#include "capture/ClipboardMonitor.h"
#include "model/PasteboardTypes.h"
#include "platform/Clock.h"
#include "platform/QtScheduler.h"
#include "platform/x11/X11FrontmostApplication.h"
#include "platform/x11/X11Pasteboard.h"
#include "store/HistoryStore.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Something like a screenshot: a gradient, panels and lines of text. Its PNG stays well
// under the payload limit also at 3840×2160, as real screenshots of that size do.
QImage screenshotLikeImage(const QSize &size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient background(0, 0, 0, size.height());
    background.setColorAt(0, QColor(32, 64, 96));
    background.setColorAt(1, QColor(200, 220, 240));
    painter.fillRect(image.rect(), background);
    for (int panel = 0; panel < 12; ++panel) {
        const QRect frame(panel * size.width() / 12 + 8, size.height() / 8 + (panel % 3) * 40,
                          size.width() / 14, size.height() / 2);
        painter.fillRect(frame, QColor::fromHsv(panel * 30, 60, 250));
        painter.setPen(Qt::black);
        for (int line = 0; line < frame.height() / 20; ++line)
            painter.drawText(frame.x() + 4, frame.y() + 16 + line * 20,
                             QStringLiteral("line %1 of panel %2").arg(line).arg(panel));
    }
    return image;
}

} // namespace

// The real monitor on the real clipboard: copies by other X clients become clips, and
// armed clips are what other clients paste.
class TestX11ClipboardCapture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void copiesBecomeClipsAndArmedClipsArePasted() {
        SystemClock clock;
        QtScheduler scheduler;
        HistoryStore store(std::nullopt, clock, scheduler);
        X11Pasteboard pasteboard;
        X11FrontmostApplication frontmost;
        ClipboardMonitor monitor(pasteboard, frontmost, store, clock, scheduler);
        monitor.start();

        ClipboardOwner first;
        first.startXclip(QStringLiteral("UTF8_STRING"), "first copy");
        QTRY_COMPARE(store.items().value(0).plainText(), std::optional<QString>("first copy"));
        ClipboardOwner second;
        second.startXclip(QStringLiteral("text/html"), "<p>second copy</p>");
        QTRY_COMPARE(store.items().value(0).plainText(),
                     std::optional<QString>("<p>second copy</p>"));
        QCOMPARE(store.items().size(), 2);

        monitor.arm(store.items()[1], false);

        QCOMPARE(readWithXclip({}), QByteArray("first copy"));
        QTest::qWait(1000);
        QCOMPARE(store.items().size(), 2);
        QCOMPARE(store.items()[0].plainText(), std::optional<QString>("<p>second copy</p>"));
    }

    void secretCopiesAreNeverCaptured() {
        SystemClock clock;
        QtScheduler scheduler;
        HistoryStore store(std::nullopt, clock, scheduler);
        X11Pasteboard pasteboard;
        X11FrontmostApplication frontmost;
        ClipboardMonitor monitor(pasteboard, frontmost, store, clock, scheduler);
        monitor.start();

        ClipboardOwner secret;
        QVERIFY(secret.startTool({QStringLiteral("x-kde-passwordManagerHint=secret"),
                                  QStringLiteral("text/plain=hunter2")}));
        ClipboardOwner later;
        QTest::qWait(1000);
        later.startXclip(QStringLiteral("UTF8_STRING"), "after the secret");

        QTRY_COMPARE(store.items().value(0).plainText(),
                     std::optional<QString>("after the secret"));
        QCOMPARE(store.items().size(), 1);
    }

    void ownerStoppedWhileAskedIsCapturedWhenItContinues_data() {
        QTest::addColumn<int>("stoppedMs");
        QTest::newRow("2.9 s, longer than the attempts last") << 2900;
        QTest::newRow("10 s, longer than Qt would wait") << 10000;
    }

    // A program stopped by a debugger, swapped out or busy: its copy is read when it
    // answers, however long the attempts of a copy without bytes would last.
    void ownerStoppedWhileAskedIsCapturedWhenItContinues() {
        QFETCH(int, stoppedMs);
        SystemClock clock;
        QtScheduler scheduler;
        HistoryStore store(std::nullopt, clock, scheduler);
        X11Pasteboard pasteboard;
        X11FrontmostApplication frontmost;
        ClipboardMonitor monitor(pasteboard, frontmost, store, clock, scheduler);
        monitor.start();

        ClipboardOwner owner;
        QVERIFY(owner.startTool({QStringLiteral("--stop-on-content-request"),
                                 QStringLiteral("text/plain=answered at last")}));
        QFile status(QStringLiteral("/proc/%1/stat").arg(owner.pid()));
        QTRY_VERIFY([&] {
            status.close();
            return status.open(QIODevice::ReadOnly) && status.readAll().contains(") T ");
        }());
        QTest::qWait(stoppedMs);
        QVERIFY(store.items().isEmpty());
        owner.resume();

        QTRY_COMPARE_WITH_TIMEOUT(store.items().value(0).plainText(),
                                  std::optional<QString>("answered at last"), 5000);
        QCOMPARE(store.items().size(), 1);
    }

    void imageCopiesAreReadOnceAsPng_data() {
        QTest::addColumn<QString>("toolkit");
        QTest::addColumn<QSize>("size");
        for (const QString &toolkit : {QStringLiteral("Qt"), QStringLiteral("GTK")}) {
            for (const QSize &size : {QSize(1920, 1080), QSize(3840, 2160)}) {
                const QString name =
                    QStringLiteral("%1 %2x%3").arg(toolkit).arg(size.width()).arg(size.height());
                QTest::newRow(qPrintable(name)) << toolkit << size;
            }
        }
    }

    // Toolkits offer an image under every format their writers know and encode each one
    // when asked; the PNG is the image, the others are conversions of it.
    void imageCopiesAreReadOnceAsPng() {
        QFETCH(QString, toolkit);
        QFETCH(QSize, size);
        QTemporaryDir folder;
        const QString imageFile = folder.filePath(QStringLiteral("screenshot.png"));
        QVERIFY(screenshotLikeImage(size).save(imageFile));
        SystemClock clock;
        QtScheduler scheduler;
        HistoryStore store(std::nullopt, clock, scheduler);
        X11Pasteboard pasteboard;
        X11FrontmostApplication frontmost;
        ClipboardMonitor monitor(pasteboard, frontmost, store, clock, scheduler);
        monitor.start();

        ClipboardOwner owner;
        QVERIFY(toolkit == QLatin1String("Qt")
                    ? owner.startTool({QStringLiteral("--image=") + imageFile})
                    : owner.startGtkImageOwner(imageFile));
        QTRY_COMPARE_WITH_TIMEOUT(store.items().size(), 1, 20000);

        const ClipboardItem &clip = store.items().first();
        QCOMPARE(clip.reps.size(), 1);
        QCOMPARE(clip.reps.first().type, QString(PasteboardTypes::png));
        const std::optional<QByteArray> png = clip.reps.first().data.load();
        QCOMPARE(QImage::fromData(*png).size(), size);
        QCOMPARE(readWithXclip({QStringLiteral("-t"), QStringLiteral("image/png")}), png);
    }
};

QTEST_MAIN(TestX11ClipboardCapture)
#include "tst_x11clipboardcapture.moc"
