#include "ClipboardClients.h"
#include "capture/ClipboardMonitor.h"
#include "platform/Clock.h"
#include "platform/QtScheduler.h"
#include "platform/x11/X11FrontmostApplication.h"
#include "platform/x11/X11Pasteboard.h"
#include "store/HistoryStore.h"

#include <QTest>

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
};

QTEST_MAIN(TestX11ClipboardCapture)
#include "tst_x11clipboardcapture.moc"
