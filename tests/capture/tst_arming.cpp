/*
 * Checks what the monitor puts on the pasteboard when a stored clip is armed or a text is copied,
 * and that it does not take its own write for a new copy. The tests build a CaptureRig, arm a
 * clip, and compare the fake pasteboard's contents and change count with what is expected. The
 * change count ties the two sides together: after its own write the monitor's lastChangeCount()
 * equals the pasteboard's, so verifyOwnWriteIsNotCaptured() can let time pass and expect no
 * further read. With a Finale service given, a Finale clip goes there and the pasteboard stays as
 * it was.
 */
#include "CaptureRig.h"
#include "PasteboardContent.h"
#include "platform/FinaleArming.h"
#include "support/PayloadInFile.h"

#include <QtTest>

namespace {

// Records the clips handed over for Finale instead of writing Finale's clip file.
class RecordingFinaleArming final : public FinaleArming {
public:
    // Keeps the clip and answers false. Even with that answer the monitor is expected to leave the
    // pasteboard alone, as finaleClipGoesToTheFinaleService() checks.
    bool arm(const ClipboardItem &item) override {
        armed.append(item);
        return false;
    }
    QList<ClipboardItem> armed;
};

// A clip dated 900, before the rig's start time of 1000, with a source application filled in.
// Neither belongs to what arming writes.
ClipboardItem clipOf(QList<Representation> reps) {
    return ClipboardItem::make(std::move(reps), 900.0, QStringLiteral("Editor"),
                               QStringLiteral("org.example.Editor"));
}

} // namespace

class TestArming : public QObject {
    Q_OBJECT

    // The program's own write is what the monitor last saw: nothing reads it afterwards.
    static void verifyOwnWriteIsNotCaptured(CaptureRig &rig) {
        // Equal counts mark the write as already seen. A failed check in here leaves this helper
        // and not the calling test, though the test is still reported as failed.
        QCOMPARE(rig.monitor->lastChangeCount(), rig.pasteboard.changeCount());
        const int readsBefore = rig.pasteboard.itemReads();
        // Longer than the ten retries, a quarter second apart, that a capture can take (2.5 s), so
        // a capture begun by mistake would have shown up.
        rig.scheduler.advance(3.0);
        QVERIFY(rig.store.items().isEmpty());
        // An empty store alone would not do: content that is read and then dropped for its marker
        // leaves the store empty too.
        QCOMPARE(rig.pasteboard.itemReads(), readsBefore);
    }

private Q_SLOTS:
    // Turns Qt's standard paths to test locations, apart from the user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void armWritesOneItemPerCapturedItem_data() {
        // The clip as stored: a representation names its item's index, its type and its bytes. The
        // expected items end with the marker entry, by which the monitor knows its own content.
        QTest::addColumn<QList<Representation>>("reps");
        QTest::addColumn<bool>("plainTextOnly");
        QTest::addColumn<QList<PasteboardItem>>("expected");

        using namespace PasteboardTypes;
        QTest::newRow("two items come back as two items in order")
            << QList{rep(0, plainText, "a"), rep(0, rtf, "{\\rtf1 a}"),
                     rep(1, fileUrl, "file:///b")}
            << false
            << QList{
                   pasteboardItem({entry(plainText, "a"), entry(rtf, "{\\rtf1 a}"), markerEntry()}),
                   pasteboardItem({entry(fileUrl, "file:///b"), markerEntry()})};
        // Indexes give the order, not the position: 0 and 2 become the first and second item,
        // though 2 is listed first and there is no 1.
        QTest::newRow("indexes 0 and 2 give two items, 0 first")
            << QList{rep(2, png, "two"), rep(0, plainText, "zero")} << false
            << QList{pasteboardItem({entry(plainText, "zero"), markerEntry()}),
                     pasteboardItem({entry(png, "two"), markerEntry()})};
        // Item 1 comes first in the list but second on the pasteboard. Within an item the order of
        // the list holds: r0 before p0, h1 before p1.
        QTest::newRow("interleaved representations keep their order within an item")
            << QList{rep(1, html, "h1"), rep(0, rtf, "r0"), rep(1, plainText, "p1"),
                     rep(0, plainText, "p0")}
            << false
            << QList{pasteboardItem({entry(rtf, "r0"), entry(plainText, "p0"), markerEntry()}),
                     pasteboardItem({entry(html, "h1"), entry(plainText, "p1"), markerEntry()})};
        QTest::newRow("empty payloads are written")
            << QList{rep(0, plainText, "")} << false
            << QList{pasteboardItem({entry(plainText, ""), markerEntry()})};
        // Item 1 has just an image, so nothing of it is left. It is dropped altogether and not
        // written as an item with a marker alone.
        QTest::newRow("plain text only drops items without plain text")
            << QList{rep(0, plainText, "t"), rep(0, rtf, "{\\rtf1 t}"), rep(1, png, "image")}
            << true << QList{pasteboardItem({entry(plainText, "t"), markerEntry()})};
        QTest::newRow("plain text only keeps one item per item with plain text")
            << QList{rep(0, html, "<i>a</i>"), rep(0, plainText, "a"), rep(1, plainText, "b")}
            << true
            << QList{pasteboardItem({entry(plainText, "a"), markerEntry()}),
                     pasteboardItem({entry(plainText, "b"), markerEntry()})};
        // Keeping to plain text would leave nothing to paste here, so the flag gives way and both
        // images are written.
        QTest::newRow("plain text only of a clip without plain text arms it in full")
            << QList{rep(0, png, "image"), rep(0, tiff, "image too")} << true
            << QList{
                   pasteboardItem({entry(png, "image"), entry(tiff, "image too"), markerEntry()})};
        // startMonitor() passes no Finale service, so the clip takes the ordinary way to the
        // pasteboard.
        QTest::newRow("a Finale clip without a Finale service is armed like any clip")
            << QList{rep(0, finaleClip, "ENIGMA BINARY FILE"), rep(0, plainText, "score")} << false
            << QList{pasteboardItem({entry(finaleClip, "ENIGMA BINARY FILE"),
                                     entry(plainText, "score"), markerEntry()})};
    }

    void armWritesOneItemPerCapturedItem() {
        QFETCH(QList<Representation>, reps);
        QFETCH(bool, plainTextOnly);
        QFETCH(QList<PasteboardItem>, expected);
        CaptureRig rig;
        ClipboardMonitor &monitor = rig.startMonitor();
        const qint64 countBefore = rig.pasteboard.changeCount();

        monitor.arm(clipOf(reps), plainTextOnly);

        QCOMPARE(rig.pasteboard.contents(), expected);
        // A new count shows that a write took place; the helper then checks that the monitor knows
        // that count.
        QVERIFY(rig.pasteboard.changeCount() != countBefore);
        verifyOwnWriteIsNotCaptured(rig);
    }

    void ownContentIsNotCapturedUnderAnotherChangeCount() {
        CaptureRig rig;
        ClipboardMonitor &monitor = rig.startMonitor();
        // Both items are written with the marker. The count alone cannot protect them once another
        // program offers the same content again.
        monitor.arm(clipOf({rep(0, PasteboardTypes::plainText, "a"),
                            rep(1, PasteboardTypes::plainText, "b")}),
                    false);
        // Another program takes over the content as it is, under a count we did not write.
        rig.pasteboard.copy(rig.pasteboard.contents());
        rig.scheduler.advance(3.0);

        QVERIFY(rig.store.items().isEmpty());
        // The unknown count makes the monitor look once; it finds the marker and drops the content
        // without a retry.
        QCOMPARE(rig.pasteboard.itemReads(), 1);
        // The count of dropped content is recorded too, so the content is not looked at again.
        QCOMPARE(rig.monitor->lastChangeCount(), rig.pasteboard.changeCount());
    }

    // The clip also holds plain text, yet the plain-text-only row expects the Finale service as
    // well. The older type name takes the same way.
    void finaleClipGoesToTheFinaleService_data() {
        QTest::addColumn<QString>("finaleType");
        QTest::addColumn<bool>("plainTextOnly");
        QTest::newRow("full") << QString(PasteboardTypes::finaleClip) << false;
        QTest::newRow("plain text only") << QString(PasteboardTypes::finaleClip) << true;
        QTest::newRow("legacy type") << QString(PasteboardTypes::legacyFinaleClip) << false;
    }

    void finaleClipGoesToTheFinaleService() {
        QFETCH(QString, finaleType);
        QFETCH(bool, plainTextOnly);
        CaptureRig rig;
        RecordingFinaleArming finale;
        // Created but not started, so the monitor gets no notice of the copy below and keeps its
        // older count.
        ClipboardMonitor &monitor = rig.createMonitor(&finale);
        // Something copied that the monitor has not seen yet: the count it holds is older.
        rig.pasteboard.copyText(QStringLiteral("outside"));
        const QList<PasteboardItem> contentBefore = rig.pasteboard.contents();
        const qint64 countBefore = rig.pasteboard.changeCount();
        const qint64 lastSeenBefore = monitor.lastChangeCount();
        // Without two different counts the last check of this test would prove nothing.
        QVERIFY(lastSeenBefore != countBefore);

        const ClipboardItem clip = clipOf(
            {{0, finaleType, "ENIGMA BINARY FILE"}, rep(0, PasteboardTypes::plainText, "s")});
        monitor.arm(clip, plainTextOnly);

        QCOMPARE(finale.armed.size(), 1);
        // The service is given the whole clip, whichever value plainTextOnly has.
        QVERIFY(finale.armed.first() == clip);
        QCOMPARE(rig.pasteboard.contents(), contentBefore);
        QCOMPARE(rig.pasteboard.changeCount(), countBefore);
        // Nothing was written, so there is no count to take over. Had arm() recorded the newer
        // one, the text copied outside would pass for already seen.
        QCOMPARE(monitor.lastChangeCount(), lastSeenBefore);
    }

    void clipWithoutRepresentationsLeavesThePasteboardEmpty_data() {
        QTest::addColumn<bool>("plainTextOnly");
        QTest::newRow("full") << false;
        QTest::newRow("plain text only") << true;
    }

    void clipWithoutRepresentationsLeavesThePasteboardEmpty() {
        QFETCH(bool, plainTextOnly);
        CaptureRig rig;
        ClipboardMonitor &monitor = rig.startMonitor();
        // Content is put there first, so that an empty pasteboard afterwards is the work of arm().
        // The captured clip also shows that the monitor is listening.
        rig.pasteboard.copyText(QStringLiteral("before"));
        QCOMPARE(rig.store.items().size(), 1);
        const qint64 countBefore = rig.pasteboard.changeCount();
        const int readsBefore = rig.pasteboard.itemReads();

        monitor.arm(clipOf({}), plainTextOnly);
        QVERIFY(rig.pasteboard.contents().isEmpty());
        // Emptying is a change with a count of its own, which the monitor has to treat like its
        // other writes.
        QVERIFY(rig.pasteboard.changeCount() != countBefore);

        // Emptying the pasteboard is no copy of another application: nothing looks at it.
        rig.scheduler.advance(5.0);
        QCOMPARE(rig.pasteboard.itemReads(), readsBefore);
        QCOMPARE(rig.store.items().size(), 1);
        // A copy without readable bytes would leave a retry waiting; the monitor's own emptying
        // must not.
        QCOMPARE(rig.scheduler.pendingOneShots(), 0);
        // The monitor must still notice the next copy from outside, so the store grows from one
        // clip to two.
        rig.pasteboard.copyText(QStringLiteral("after"));
        QCOMPARE(rig.store.items().size(), 2);
    }

    void copyTextWritesPlainTextWithTheMarker_data() {
        QTest::addColumn<QString>("text");
        // Nothing to write is still a write: the pasteboard must then hold an empty text.
        QTest::newRow("empty") << QString();
        QTest::newRow("ascii") << QStringLiteral("plain words");
        QTest::newRow("beyond ascii") << QStringLiteral("naïve ☃ 𝄞");
    }

    void copyTextWritesPlainTextWithTheMarker() {
        QFETCH(QString, text);
        CaptureRig rig;
        ClipboardMonitor &monitor = rig.startMonitor();

        monitor.copyText(text);

        const QList<PasteboardItem> expected{
            pasteboardItem({entry(PasteboardTypes::plainText, text.toUtf8()), markerEntry()})};
        QCOMPARE(rig.pasteboard.contents(), expected);
        // The data is optional. An empty text must be there as zero bytes, not as a type whose
        // bytes are missing.
        QVERIFY(rig.pasteboard.contents().first().entries.first().data.has_value());
        verifyOwnWriteIsNotCaptured(rig);
    }

    void armReadsBytesLeftInTheHistoryFile_data() {
        QTest::addColumn<bool>("plainTextOnly");
        QTest::addColumn<bool>("cutShort");
        QTest::addColumn<bool>("armed");
        QTest::newRow("read from the file") << false << false << true;
        QTest::newRow("file cut short: nothing armed") << false << true << false;
        // The image's bytes are lost, but this way of arming does not need them, so the damage
        // does not matter.
        QTest::newRow("file cut short, plain text only: the text is armed") << true << true << true;
    }

    // A clip whose image is still in the history file is read from it when armed. When
    // someone else cut the file short, arming says so and leaves the pasteboard alone.
    void armReadsBytesLeftInTheHistoryFile() {
        QFETCH(bool, plainTextOnly);
        QFETCH(bool, cutShort);
        QFETCH(bool, armed);
        CaptureRig rig;
        ClipboardMonitor &monitor = rig.startMonitor();
        const QByteArray image(100000, 'i');
        PayloadInFile file(image);
        // The clip is made before the file is cut, so it still refers to the image at its full
        // length.
        const ClipboardItem clip = clipOf(
            {{0, PasteboardTypes::png, file.payload()}, rep(0, PasteboardTypes::plainText, "c")});
        if (cutShort)
            QVERIFY(file.cutShort());
        const QList<PasteboardItem> contentBefore = rig.pasteboard.contents();
        const qint64 countBefore = rig.pasteboard.changeCount();

        QCOMPARE(monitor.arm(clip, plainTextOnly), armed);

        // For the old content to survive a failure, the bytes must be read before the pasteboard
        // is touched. The unchanged count shows that it was not emptied and refilled either.
        if (!armed) {
            QCOMPARE(rig.pasteboard.contents(), contentBefore);
            QCOMPARE(rig.pasteboard.changeCount(), countBefore);
            return;
        }
        const QList<PasteboardItem> expected =
            plainTextOnly
                ? QList{pasteboardItem({entry(PasteboardTypes::plainText, "c"), markerEntry()})}
                : QList{pasteboardItem({entry(PasteboardTypes::png, image),
                                        entry(PasteboardTypes::plainText, "c"), markerEntry()})};
        QCOMPARE(rig.pasteboard.contents(), expected);
        verifyOwnWriteIsNotCaptured(rig);
    }

    void everyWriteRecordsItsChangeCount() {
        CaptureRig rig;
        ClipboardMonitor &monitor = rig.startMonitor();
        const ClipboardItem clip = clipOf({rep(0, PasteboardTypes::plainText, "x")});

        // Three writes by the monitor, in full, as a text and as plain text only, must all record
        // their count; the copy in between comes from outside.
        monitor.arm(clip, false);
        QCOMPARE(monitor.lastChangeCount(), rig.pasteboard.changeCount());
        rig.pasteboard.copyText(QStringLiteral("someone else"));
        // The outside copy is captured, so the monitor's own write before it has not stopped it
        // from listening.
        QCOMPARE(rig.store.items().size(), 1);
        monitor.copyText(QStringLiteral("copied text"));
        QCOMPARE(monitor.lastChangeCount(), rig.pasteboard.changeCount());
        monitor.arm(clip, true);
        QCOMPARE(monitor.lastChangeCount(), rig.pasteboard.changeCount());
        const int readsBefore = rig.pasteboard.itemReads();
        rig.scheduler.advance(3.0);
        // Still the one clip from outside: none of the three writes came back as a capture.
        QCOMPARE(rig.store.items().size(), 1);
        QCOMPARE(rig.pasteboard.itemReads(), readsBefore);
    }
};

QTEST_GUILESS_MAIN(TestArming)
#include "tst_arming.moc"
