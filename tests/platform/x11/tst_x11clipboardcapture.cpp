/*
 * Runs a real capture against helper processes that own the X clipboard and checks what reaches
 * the history store. Each test sets up an X11Capture before an owner starts, so the copy happens
 * while the monitor is already there. Clips arrive asynchronously, with the newest at index 0, so
 * expected clips are polled for while the event loop runs. That nothing was captured can't be
 * polled for, so those checks follow a fixed wait.
 */
#include "capture/ClipboardMonitor.h"
#include "model/PasteboardTypes.h"
#include "platform/Clock.h"
#include "platform/QtScheduler.h"
#include "platform/x11/X11FrontmostApplication.h"
#include "platform/x11/X11Pasteboard.h"
#include "store/HistoryStore.h"
#include "support/ClipboardClients.h"
#include "support/ScreenshotLikeImage.h"
#include "support/X11Capture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The real monitor on the real clipboard: copies by other X clients become clips, and
// armed clips are what other clients paste.
class TestX11ClipboardCapture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void copiesBecomeClipsAndArmedClipsArePasted() {
        X11Capture capture;
        HistoryStore &store = capture.store;
        ClipboardMonitor &monitor = capture.monitor;

        ClipboardOwner first;
        first.startXclip(QStringLiteral("UTF8_STRING"), "first copy");
        // value(0) gives a default item while the store is still empty, so polling can begin
        // before the first clip has arrived.
        QTRY_COMPARE(store.items().value(0).plainText(), std::optional<QString>("first copy"));
        ClipboardOwner second;
        second.startXclip(QStringLiteral("text/html"), "<p>second copy</p>");
        QTRY_COMPARE(store.items().value(0).plainText(),
                     std::optional<QString>("<p>second copy</p>"));
        QCOMPARE(store.items().size(), 2);

        // Index 1 is the older clip, "first copy". Arming the newest one would prove little,
        // because the second owner already offers that text.
        monitor.arm(store.items()[1], false);

        QCOMPARE(readWithXclip({}), QByteArray("first copy"));
        // Arming changes the clipboard too. The wait gives the monitor time to notice, and the
        // unchanged count and order show that an armed clip is neither captured again nor moved to
        // the top.
        QTest::qWait(1000);
        QCOMPARE(store.items().size(), 2);
        QCOMPARE(store.items()[0].plainText(), std::optional<QString>("<p>second copy</p>"));
    }

    void secretCopiesAreNeverCaptured() {
        X11Capture capture;
        HistoryStore &store = capture.store;

        ClipboardOwner secret;
        QVERIFY(secret.startTool({QStringLiteral("x-kde-passwordManagerHint=secret"),
                                  QStringLiteral("text/plain=hunter2")}));
        ClipboardOwner later;
        // The secret has to stay on the clipboard long enough to be noticed. If the next copy
        // replaced it at once, the test could pass without the hint ever being looked at.
        QTest::qWait(1000);
        later.startXclip(QStringLiteral("UTF8_STRING"), "after the secret");

        QTRY_COMPARE(store.items().value(0).plainText(),
                     std::optional<QString>("after the secret"));
        // A count of one also rules out the secret having been stored beneath the later clip.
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
        X11Capture capture;
        HistoryStore &store = capture.store;

        ClipboardOwner owner;
        QVERIFY(owner.startTool({QStringLiteral("--stop-on-content-request"),
                                 QStringLiteral("text/plain=answered at last")}));
        QFile status(QStringLiteral("/proc/%1/stat").arg(owner.pid()));
        // In /proc/<pid>/stat the state letter follows the command name in parentheses, so ") T "
        // means the process is stopped. The file is reopened on each poll to get the current
        // state. Waiting for it ensures that the content request has reached the owner before the
        // stopped time starts to count.
        QTRY_VERIFY([&] {
            status.close();
            return status.open(QIODevice::ReadOnly) && status.readAll().contains(") T ");
        }());
        QTest::qWait(stoppedMs);
        QVERIFY(store.items().isEmpty());
        owner.resume();

        QTRY_COMPARE_WITH_TIMEOUT(store.items().value(0).plainText(),
                                  std::optional<QString>("answered at last"), 5000);
        // Whatever was tried while the owner was stopped must not leave a second clip.
        QCOMPARE(store.items().size(), 1);
    }

    void imageCopiesAreReadOnceAsPng_data() {
        QTest::addColumn<QString>("toolkit");
        QTest::addColumn<QSize>("size");
        // Two toolkits times two sizes give four rows, with names such as "GTK 3840x2160".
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
        X11Capture capture;
        HistoryStore &store = capture.store;

        ClipboardOwner owner;
        QVERIFY(toolkit == QLatin1String("Qt")
                    ? owner.startTool({QStringLiteral("--image=") + imageFile})
                    : owner.startGtkImageOwner(imageFile));
        // Encoding and transferring a 3840x2160 image can take long, hence a limit well above the
        // default of five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(store.items().size(), 1, 20000);

        const ClipboardItem &clip = store.items().first();
        QCOMPARE(clip.reps.size(), 1);
        QCOMPARE(clip.reps.first().type, QString(PasteboardTypes::png));
        const std::optional<QByteArray> png = clip.reps.first().data.load();
        QCOMPARE(QImage::fromData(*png).size(), size);
        // The owner still holds the clipboard, so this compares the stored bytes with what another
        // client receives: the PNG is kept byte for byte, not encoded anew.
        QCOMPARE(readWithXclip({QStringLiteral("-t"), QStringLiteral("image/png")}), png);
    }
};

QTEST_MAIN(TestX11ClipboardCapture)
#include "tst_x11clipboardcapture.moc"
