/*
 * Checks how the monitor turns changes of the pasteboard into clips: what it keeps, what it drops
 * and when it tries again. A test typically starts the monitor on a CaptureRig, copies something
 * to the fake pasteboard, moves time with scheduler.advance() and reads the store. The store's
 * size, itemReads() for the attempts made and pendingOneShots() for the retries still due together
 * show what happened. A readable copy is captured inside the copy call itself, on the change
 * notice, so its result can be read at once. Bytes that come later through provideData() are found
 * when a retry or the end of a read brings the next attempt.
 */
#include "CaptureRig.h"
#include "PasteboardContent.h"

#include <QSignalSpy>
#include <QtTest>

// The data columns below hold these types in a QVariant, which works with types known to Qt's
// meta-type system.
Q_DECLARE_METATYPE(std::optional<ApplicationInfo>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(FakePasteboard::Offer)

namespace {
// The limit itself and one byte past it; the rows that use them show that the limit is inclusive.
const QByteArray eightMiB(ClipboardMonitor::maxRepresentationBytes, 'p');
const QByteArray eightMiBAndOneByte(ClipboardMonitor::maxRepresentationBytes + 1, 'p');
} // namespace

class TestClipboardMonitor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Keeps Qt's standard paths apart from the user's own data while the tests run.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void contentPresentAtStartIsNotCaptured() {
        CaptureRig rig;
        // The copy comes before the monitor exists, so start() has to count what it finds as
        // already seen.
        rig.pasteboard.copyText(QStringLiteral("there before the program"));
        rig.startMonitor();
        rig.scheduler.advance(3.0);
        QVERIFY(rig.store.items().isEmpty());
        // The old content is not even looked at, which an empty store alone would not show.
        QCOMPARE(rig.pasteboard.itemReads(), 0);
    }

    void capturesRepresentations_data() {
        QTest::addColumn<QList<PasteboardItem>>("items");
        QTest::addColumn<QList<Representation>>("expected");

        using namespace PasteboardTypes;
        // The order is the owner's, so HTML stays in front of plain text.
        QTest::newRow("types in the order the owner declared them")
            << QList{pasteboardItem({entry(html, "<b>hi</b>"), entry(plainText, "hi")})}
            << QList{rep(0, html, "<b>hi</b>"), rep(0, plainText, "hi")};
        QTest::newRow("several items keep pasteboard order and their positions")
            << QList{pasteboardItem({entry(fileUrl, "file:///a")}),
                     pasteboardItem({entry(fileUrl, "file:///b"), entry(plainText, "b")})}
            << QList{rep(0, fileUrl, "file:///a"), rep(1, fileUrl, "file:///b"),
                     rep(1, plainText, "b")};
        // Bytes that are missing are not the same as bytes that are empty: this type is left out,
        // while the empty text in a later row is kept.
        QTest::newRow("types without bytes are left out")
            << QList{pasteboardItem({entryWithoutBytes(rtf), entry(plainText, "t")})}
            << QList{rep(0, plainText, "t")};
        // The index is the position on the pasteboard and not a count of what was kept, so the
        // second item stays 1 although nothing is left of item 0.
        QTest::newRow("an unreadable item keeps the positions of the others")
            << QList{pasteboardItem({entryWithoutBytes(png)}),
                     pasteboardItem({entry(plainText, "second")})}
            << QList{rep(1, plainText, "second")};
        QTest::newRow("empty bytes are content")
            << QList{pasteboardItem({entry(plainText, "")})} << QList{rep(0, plainText, "")};
        QTest::newRow("exactly 8 MiB is kept")
            << QList{pasteboardItem({entry(plainText, "t"), entry(tiff, eightMiB)})}
            << QList{rep(0, plainText, "t"), rep(0, tiff, eightMiB)};
        // The limit works on a single representation: the image goes, while the text before it and
        // the RTF after it in the same item stay.
        QTest::newRow("one byte more is left out, the item's other types stay")
            << QList{pasteboardItem(
                         {entry(plainText, "t"), entry(tiff, eightMiBAndOneByte), entry(rtf, "r")}),
                     pasteboardItem({entry(png, "p")})}
            << QList{rep(0, plainText, "t"), rep(0, rtf, "r"), rep(1, png, "p")};
        // The hint's content decides and not its presence. With “public” it is an ordinary type
        // and is stored with the others.
        QTest::newRow("a password manager hint that is not secret is content")
            << QList{pasteboardItem({entry(plainText, "user"),
                                     entry(ClipboardMonitor::passwordManagerHintType, "public")})}
            << QList{rep(0, plainText, "user"),
                     rep(0, ClipboardMonitor::passwordManagerHintType, "public")};
    }

    void capturesRepresentations() {
        QFETCH(QList<PasteboardItem>, items);
        QFETCH(QList<Representation>, expected);
        CaptureRig rig;
        rig.startMonitor();
        rig.pasteboard.copy(items);

        QCOMPARE(rig.store.items().size(), 1);
        const ClipboardItem &clip = rig.store.items().first();
        QCOMPARE(clip.reps, expected);
        // The hash comes from the representations that were kept, so types left out have no part
        // in it.
        QCOMPARE(clip.contentHash, ClipboardItem::hash(expected));
        // No time has passed since the rig was made, so the clip bears the start time.
        QCOMPARE(clip.copiedAt, CaptureRig::startTime);
        QVERIFY(!clip.id.isNull());
        QVERIFY(!clip.isPinned);
        QVERIFY(!clip.customName);
        // One attempt is enough even in the rows with missing bytes: as soon as something readable
        // is found, the rest is not waited for.
        QCOMPARE(rig.pasteboard.itemReads(), 1);
        QCOMPARE(rig.scheduler.pendingOneShots(), 0);
    }

    void sourceApplication_data() {
        QTest::addColumn<std::optional<ApplicationInfo>>("frontmost");
        QTest::addColumn<std::optional<QString>>("expectedName");
        QTest::addColumn<std::optional<QString>>("expectedBundleId");

        const QString name = QStringLiteral("Text Editor");
        const QString bundleId = QStringLiteral("org.example.TextEditor");
        // Name and identifier are independent: one may be missing while the other is kept, and
        // with no application in front both are missing.
        QTest::newRow("no application in front")
            << std::optional<ApplicationInfo>() << std::optional<QString>()
            << std::optional<QString>();
        QTest::newRow("name and identifier") << std::optional(ApplicationInfo{name, bundleId})
                                             << std::optional(name) << std::optional(bundleId);
        QTest::newRow("no name") << std::optional(ApplicationInfo{std::nullopt, bundleId})
                                 << std::optional<QString>() << std::optional(bundleId);
        QTest::newRow("no identifier") << std::optional(ApplicationInfo{name, std::nullopt})
                                       << std::optional(name) << std::optional<QString>();
    }

    void sourceApplication() {
        QFETCH(std::optional<ApplicationInfo>, frontmost);
        QFETCH(std::optional<QString>, expectedName);
        QFETCH(std::optional<QString>, expectedBundleId);
        CaptureRig rig;
        rig.startMonitor();
        // Must be set before the copy, because the clip is made inside copyText() and takes its
        // source then.
        rig.frontmostApplication.setCurrent(frontmost);
        rig.pasteboard.copyText(QStringLiteral("from somewhere"));

        QCOMPARE(rig.store.items().size(), 1);
        QCOMPARE(rig.store.items().first().sourceAppName, expectedName);
        QCOMPARE(rig.store.items().first().sourceBundleID, expectedBundleId);
    }

    void copiesWhilePausedAreNeverCaptured() {
        CaptureRig rig;
        ClipboardMonitor &monitor = rig.startMonitor();
        QSignalSpy pausedChanged(&monitor, &ClipboardMonitor::isPausedChanged);

        // Goes through the property by name, as a binding would; setProperty() gives false for a
        // name the class does not declare.
        QVERIFY(monitor.setProperty("isPaused", true));
        QCOMPARE(pausedChanged.count(), 1);
        // Setting the same value again must not send the signal a second time.
        monitor.setPaused(true);
        QCOMPARE(pausedChanged.count(), 1);

        rig.pasteboard.copyText(QStringLiteral("while paused"));
        // The text is still on the pasteboard when capture resumes. It has to count as seen, or
        // resuming would store exactly what the pause was meant to keep out.
        monitor.setPaused(false);
        QCOMPARE(pausedChanged.count(), 2);
        QCOMPARE(monitor.property("isPaused").toBool(), false);
        rig.scheduler.advance(3.0);
        QVERIFY(rig.store.items().isEmpty());
        // Content copied during the pause is not read at all, neither at the time nor after
        // resuming.
        QCOMPARE(rig.pasteboard.itemReads(), 0);

        rig.pasteboard.copyText(QStringLiteral("after resuming"));
        // Resuming does bring back capture for the next change.
        QCOMPARE(rig.store.items().size(), 1);
        QCOMPARE(rig.store.items().first().plainText(), QStringLiteral("after resuming"));
    }

    void contentThatMustNotBeKeptIsDroppedAtOnce_data() {
        QTest::addColumn<QList<PasteboardItem>>("items");

        using namespace PasteboardTypes;
        QTest::newRow("marker on the only item")
            << QList{pasteboardItem({entry(plainText, "own"), markerEntry()})};
        // One marked item is enough to drop the whole copy, the unmarked items before and after it
        // included.
        QTest::newRow("marker on one of several items")
            << QList{pasteboardItem({entry(plainText, "a")}),
                     pasteboardItem({entry(plainText, "b"), markerEntry()}),
                     pasteboardItem({entry(png, "c")})};
        // The marker works by being there; its bytes are not needed.
        QTest::newRow("marker whose bytes cannot be read")
            << QList{pasteboardItem({entry(plainText, "own"), entryWithoutBytes(internalMarker)})};
        QTest::newRow("secret from a password manager")
            << QList{pasteboardItem({entry(plainText, "hunter2"),
                                     entry(ClipboardMonitor::passwordManagerHintType, "secret")})};
        // White space around the word does not count, so “secret” with a line break after it, or
        // with spaces on both sides as in the next row, is still a secret.
        QTest::newRow("secret ended by a line break") << QList{
            pasteboardItem({entry(plainText, "hunter2"),
                            entry(ClipboardMonitor::passwordManagerHintType, "secret\n")})};
        // The hint belongs to the second item, but the first goes too, so the user name is not
        // stored either.
        QTest::newRow("secret hint on the second item") << QList{
            pasteboardItem({entry(plainText, "user")}),
            pasteboardItem({entry(plainText, "hunter2"),
                            entry(ClipboardMonitor::passwordManagerHintType, " secret ")})};
    }

    void contentThatMustNotBeKeptIsDroppedAtOnce() {
        QFETCH(QList<PasteboardItem>, items);
        CaptureRig rig;
        rig.startMonitor();
        rig.pasteboard.copy(items);
        // Dropped on the first read and with no retry waiting. That sets it apart from a copy
        // whose bytes cannot be read yet.
        QCOMPARE(rig.pasteboard.itemReads(), 1);
        QCOMPARE(rig.scheduler.pendingOneShots(), 0);
        rig.scheduler.advance(3.0);
        QVERIFY(rig.store.items().isEmpty());
        // Still one read after 3 s: the change is settled and not looked at again.
        QCOMPARE(rig.pasteboard.itemReads(), 1);
    }

    void unreadableCopyIsTriedElevenTimesQuarterSecondApartThenDropped() {
        CaptureRig rig;
        rig.startMonitor();
        // The type is offered but has no bytes, which leaves the monitor unable to tell a late
        // owner from a broken one.
        rig.pasteboard.copy({pasteboardItem({entryWithoutBytes(PasteboardTypes::plainText)})});
        QCOMPARE(rig.pasteboard.itemReads(), 1);

        // Steps to just before and then onto the time a retry is due: at 0.24 s there is still one
        // read, at 0.25 s there are two. After the tenth retry, at 2.5 s, there are eleven.
        for (int retry = 1; retry <= ClipboardMonitor::retries; ++retry) {
            rig.scheduler.advance(0.24);
            QCOMPARE(rig.pasteboard.itemReads(), retry);
            rig.scheduler.advance(0.01);
            QCOMPARE(rig.pasteboard.itemReads(), retry + 1);
        }
        QCOMPARE(rig.scheduler.pendingOneShots(), 0);
        rig.scheduler.advance(5.0);
        // The first attempt and ten retries; the later time adds nothing.
        QCOMPARE(rig.pasteboard.itemReads(), 11);
        QVERIFY(rig.store.items().isEmpty());
    }

    void bytesThatAppearDuringRetriesAreCapturedAtThatAttempt_data() {
        QTest::addColumn<int>("readableFromAttempt");
        QTest::newRow("second attempt") << 2;
        QTest::newRow("sixth attempt") << 6;
        // The boundary: attempt 11 is the tenth retry and still counts, while bytes that come for
        // a twelfth find nobody looking.
        QTest::newRow("eleventh, the last attempt") << 11;
        QTest::newRow("after the last attempt") << 12;
    }

    void bytesThatAppearDuringRetriesAreCapturedAtThatAttempt() {
        QFETCH(int, readableFromAttempt);
        CaptureRig rig;
        rig.startMonitor();
        // The first attempt comes with the copy's notice, the others a quarter second apart.
        rig.pasteboard.copy({pasteboardItem({entryWithoutBytes(PasteboardTypes::plainText)})});
        // Pass n puts the bytes there, if it is their turn, and then lets attempt n happen. For 6
        // they arrive after the fifth attempt and are read 5 × 0.25 s = 1.25 s after the copy.
        for (int attempt = 2; attempt <= 12; ++attempt) {
            if (attempt == readableFromAttempt)
                rig.pasteboard.provideData(0, PasteboardTypes::plainText, "late");
            rig.scheduler.advance(ClipboardMonitor::retryInterval);
        }
        rig.scheduler.advance(5.0);

        const bool captured = readableFromAttempt <= 11;
        QCOMPARE(rig.store.items().size(), captured ? 1 : 0);
        // Attempts stop at the first success, so 2 gives two reads and 6 gives six; 12 gives
        // eleven, since no more are made.
        QCOMPARE(rig.pasteboard.itemReads(), std::min(readableFromAttempt, 11));
        if (captured) {
            // The clip bears the time of the attempt that succeeded and not that of the copy: for
            // 6 that is 1001.25. The comparison is a fuzzy one because the clock's time is a sum
            // of steps.
            const double attemptTime =
                CaptureRig::startTime + (readableFromAttempt - 1) * ClipboardMonitor::retryInterval;
            QVERIFY(qFuzzyCompare(rig.store.items().first().copiedAt, attemptTime));
            QCOMPARE(rig.store.items().first().plainText(), QStringLiteral("late"));
        }
    }

    void newerCopyAbandonsPendingRetriesAndIsCapturedItself() {
        CaptureRig rig;
        rig.startMonitor();
        rig.pasteboard.copy({pasteboardItem({entryWithoutBytes(PasteboardTypes::plainText)})});
        rig.scheduler.advance(0.22); // the retry is due at +0.25
        rig.pasteboard.copyText(QStringLiteral("newer"));
        QCOMPARE(rig.store.items().size(), 1);
        QCOMPARE(rig.store.items().first().plainText(), QStringLiteral("newer"));
        // One read for the copy without bytes and one for the newer text, which does not wait for
        // the old retry.
        QCOMPARE(rig.pasteboard.itemReads(), 2);

        rig.scheduler.advance(0.03); // the retry finds a newer change and reads nothing
        QCOMPARE(rig.pasteboard.itemReads(), 2);
        // The outdated retry does not set up another one, so the chain for the old change ends
        // here.
        QCOMPARE(rig.scheduler.pendingOneShots(), 0);
        rig.scheduler.advance(3.0);
        QCOMPARE(rig.store.items().size(), 1);
        QCOMPARE(rig.pasteboard.itemReads(), 2);
    }

    void retriesContinueWhenCaptureIsPausedMeanwhile() {
        CaptureRig rig;
        ClipboardMonitor &monitor = rig.startMonitor();
        rig.pasteboard.copy({pasteboardItem({entryWithoutBytes(PasteboardTypes::plainText)})});
        // The pause comes after the change was noticed. It keeps out new changes, but one already
        // being tried goes on to its end.
        monitor.setPaused(true);
        rig.pasteboard.provideData(0, PasteboardTypes::plainText, "begun before the pause");
        rig.scheduler.advance(ClipboardMonitor::retryInterval);

        QCOMPARE(rig.store.items().size(), 1);
        QCOMPARE(rig.store.items().first().plainText(), QStringLiteral("begun before the pause"));
    }

    // An owner that takes 3 s to deliver (a large image from a busy program) is still
    // captured: the time the backend spends reading costs none of the attempts.
    void slowReadIsWaitedForWithoutSpendingAttempts() {
        CaptureRig rig;
        rig.startMonitor();
        rig.pasteboard.copyStillBeingRead(
            {pasteboardItem({entryWithoutBytes(PasteboardTypes::png)})});
        // Longer than the 2.5 s in which ten retries would be used up. If waiting cost attempts,
        // none would be left when the image arrives.
        rig.scheduler.advance(3.0);
        QVERIFY(rig.store.items().isEmpty());
        QVERIFY(rig.pasteboard.isReading());

        rig.pasteboard.provideData(0, PasteboardTypes::png, "slow image");
        // Bytes alone do not bring the capture; it comes with the end of the read.
        QVERIFY(rig.store.items().isEmpty());
        // The notice of the read's end brings the capture at once.
        rig.pasteboard.finishReading();
        QCOMPARE(rig.store.items().size(), 1);
        QCOMPARE(rig.store.items().first().reps,
                 QList<Representation>{rep(0, PasteboardTypes::png, "slow image")});
        // The capture at the notice also ends the waiting, so nothing remains scheduled.
        QCOMPARE(rig.scheduler.pendingOneShots(), 0);
    }

    void readThatEndsWithoutBytesStillHasAllItsAttempts() {
        CaptureRig rig;
        rig.startMonitor();
        rig.pasteboard.copyStillBeingRead(
            {pasteboardItem({entryWithoutBytes(PasteboardTypes::plainText)})});
        // Four times as long as the retries would last, spent with the read still going on.
        rig.scheduler.advance(10.0);
        rig.pasteboard.finishReading();
        // The starting point for the bound at the end, so that reads made while waiting are not
        // counted against the attempts.
        const int readsWhileReading = rig.pasteboard.itemReads();

        // The read ended without bytes: from here on the change has its attempts, a
        // quarter second apart, as any copy without bytes has; the bytes turn up late.
        rig.scheduler.advance(2.0);
        // Two seconds are within the 2.5 s of the retries, so the change has not been given up and
        // late bytes can still be found.
        QVERIFY(rig.store.items().isEmpty());
        rig.pasteboard.provideData(0, PasteboardTypes::plainText, "late");
        rig.scheduler.advance(ClipboardMonitor::retryInterval);
        QCOMPARE(rig.store.items().size(), 1);
        QCOMPARE(rig.store.items().first().plainText(), QStringLiteral("late"));
        // An upper bound of eleven, the first attempt and ten retries; success may come before
        // they are used up.
        QVERIFY(rig.pasteboard.itemReads() - readsWhileReading <= ClipboardMonitor::retries + 1);
    }

    void changeNoticeCapturesAtOnceAndNothingPollsAtRest() {
        CaptureRig rig;
        rig.startMonitor();
        rig.scheduler.advance(10.0);
        // Ten seconds without a change and without a read: looking at the pasteboard takes a
        // notice.
        QCOMPARE(rig.pasteboard.itemReads(), 0);

        rig.pasteboard.copyText(QStringLiteral("noticed"));
        QCOMPARE(rig.store.items().size(), 1);
        // Captured without moving the clock, so the clip bears the time of the copy, ten seconds
        // after the start.
        QCOMPARE(rig.store.items().first().copiedAt, rig.clock.now());
        QCOMPARE(rig.pasteboard.itemReads(), 1);

        rig.scheduler.advance(10.0);
        QCOMPARE(rig.pasteboard.itemReads(), 1);
        QCOMPARE(rig.scheduler.pendingOneShots(), 0);
    }

    void changeNoticeKeepsRetriesPauseAndOwnWrites() {
        CaptureRig rig;
        ClipboardMonitor &monitor = rig.startMonitor();

        monitor.setPaused(true);
        rig.pasteboard.copyText(QStringLiteral("while paused"));
        monitor.setPaused(false);
        rig.scheduler.advance(3.0);
        QVERIFY(rig.store.items().isEmpty());

        // Bytes that come late are found by the retries, which run only while pending.
        rig.pasteboard.copy({pasteboardItem({entryWithoutBytes(PasteboardTypes::plainText)})});
        // One and not ten: a retry is set up when the attempt before it has failed, so there is a
        // single one to wait for.
        QCOMPARE(rig.scheduler.pendingOneShots(), 1);
        // Two retries find nothing; the bytes then arrive in time for the third.
        rig.scheduler.advance(2 * ClipboardMonitor::retryInterval);
        rig.pasteboard.provideData(0, PasteboardTypes::plainText, "late");
        rig.scheduler.advance(ClipboardMonitor::retryInterval);
        QCOMPARE(rig.store.items().size(), 1);
        QCOMPARE(rig.scheduler.pendingOneShots(), 0);

        // The monitor's own text is not captured, so the store still holds just the late clip.
        monitor.copyText(QStringLiteral("own"));
        rig.scheduler.advance(3.0);
        QCOMPARE(rig.store.items().size(), 1);
    }

    void newerCopyAbandonsTheWaitForAnUnfinishedRead() {
        CaptureRig rig;
        rig.startMonitor();
        rig.pasteboard.copyStillBeingRead(
            {pasteboardItem({entryWithoutBytes(PasteboardTypes::plainText)})});
        rig.scheduler.advance(1.0);
        rig.pasteboard.copyText(QStringLiteral("newer"));
        rig.scheduler.advance(1.0);

        // The newer text is the one clip: the unfinished read neither adds its own nor holds the
        // newer one back.
        QCOMPARE(rig.store.items().size(), 1);
        QCOMPARE(rig.store.items().first().plainText(), QStringLiteral("newer"));
        // Whatever was waiting for the old read is gone a second later, although that read was not
        // reported as finished.
        QCOMPARE(rig.scheduler.pendingOneShots(), 0);
    }

    void monitorThatIsGoneHearsNoMoreNotices() {
        CaptureRig rig;
        rig.startMonitor();
        // The pasteboard outlives the monitor here. A notice still sent to it would call into a
        // destroyed object, so the connection has to end with the monitor.
        rig.monitor.reset();
        rig.pasteboard.copyText(QStringLiteral("after the monitor"));
        QVERIFY(rig.store.items().isEmpty());
    }

    void imageTooLargeToKeepIsToldOnce_data() {
        // The owner offers MIME types, and the fake turns them into pasteboard types: image/png
        // becomes png, text/plain becomes plainText.
        QTest::addColumn<QList<FakePasteboard::Offer>>("offers");
        QTest::addColumn<QList<Representation>>("kept");
        QTest::addColumn<qint64>("toldBytes");
        // The told size is that of the image and not the limit, so it must be the limit plus 1234.
        const QByteArray largePng(ClipboardMonitor::maxRepresentationBytes + 1234, 'p');
        const QByteArray jpeg("\xff\xd8 small");
        QTest::newRow("only the image: no clip")
            << QList<FakePasteboard::Offer>{{QStringLiteral("image/png"), largePng}}
            << QList<Representation>{} << qint64(largePng.size());
        QTest::newRow("the image and its name: the name is kept")
            << QList<FakePasteboard::Offer>{{QStringLiteral("image/png"), largePng},
                                            {QStringLiteral("text/plain"), "photo.png"}}
            << QList<Representation>{rep(0, PasteboardTypes::plainText, "photo.png")}
            << qint64(largePng.size());
        // The picture is kept in another form, so the user has lost nothing and toldBytes is 0,
        // which stands for no signal.
        QTest::newRow("a JPEG that fits: kept, nothing told")
            << QList<FakePasteboard::Offer>{{QStringLiteral("image/png"), largePng},
                                            {QStringLiteral("image/jpeg"), jpeg}}
            << QList<Representation>{rep(0, PasteboardTypes::jpeg, jpeg)} << qint64(0);
    }

    // The user learns of an image that was too large to keep, once per copy, whatever the
    // retries of a copy without any payload do.
    void imageTooLargeToKeepIsToldOnce() {
        QFETCH(QList<FakePasteboard::Offer>, offers);
        QFETCH(QList<Representation>, kept);
        QFETCH(qint64, toldBytes);
        CaptureRig rig;
        ClipboardMonitor &monitor = rig.startMonitor();
        // Must be listening before the copy, as the signal may come from within it.
        QSignalSpy told(&monitor, &ClipboardMonitor::imageTooLarge);
        rig.pasteboard.copyFromOwner(offers);
        // Time for all ten retries. In the row with the image alone nothing is kept, so the
        // retries do run, and the signal must still come once.
        rig.scheduler.advance(5.0);

        QCOMPARE(rig.store.items().size(), kept.isEmpty() ? 0 : 1);
        if (!kept.isEmpty())
            QCOMPARE(rig.store.items().first().reps, kept);
        QCOMPARE(told.size(), toldBytes > 0 ? 1 : 0);
        if (toldBytes > 0)
            QCOMPARE(told.first().first().toLongLong(), toldBytes);
    }

    void copyingTheSameContentAgainMovesItsClipToTheTop() {
        CaptureRig rig;
        rig.startMonitor();
        rig.pasteboard.copyText(QStringLiteral("again"));
        // A copy from before the pin and the name, so the checks below use its id, source and time
        // and compare pin and name with fixed values.
        const ClipboardItem first = rig.store.items().first();
        rig.store.togglePin(first);
        rig.store.setName(QStringLiteral("favourite"), first.id);
        rig.pasteboard.copyText(QStringLiteral("something else"));
        QCOMPARE(rig.store.items().size(), 2);

        // A different application in front and a later time, so that an old source kept and a new
        // time taken can both be seen.
        rig.frontmostApplication.setCurrent(ApplicationInfo{QStringLiteral("Other"), {}});
        rig.scheduler.advance(1.0);
        rig.pasteboard.copyText(QStringLiteral("again"));

        // Still two clips: the known content is recognised and no third one is added.
        QCOMPARE(rig.store.items().size(), 2);
        const ClipboardItem &top = rig.store.items().first();
        // The same id shows that the old clip was moved and not replaced, so its pin and name come
        // along.
        QCOMPARE(top.id, first.id);
        QVERIFY(top.isPinned);
        QCOMPARE(top.customName, std::optional<QString>(QStringLiteral("favourite")));
        QCOMPARE(top.sourceAppName, first.sourceAppName);
        // Source and time part ways: the source stays that of the first copy, while copiedAt moves
        // on from 1000 to 1001.
        QCOMPARE(top.copiedAt, rig.clock.now());
        QVERIFY(top.copiedAt > first.copiedAt);
    }
};

QTEST_GUILESS_MAIN(TestClipboardMonitor)
#include "tst_clipboardmonitor.moc"
