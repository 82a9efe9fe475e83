/*
 * Drives FinaleClipService against real files, while a fake clock decides when it looks at them. A
 * typical test creates a session folder, writes a clip file, lets one poll record it as the
 * baseline, then rewrites the file and expects the next poll to put it in the history. Arming runs
 * the other way: the service writes an item's bytes into the clip file and keeps a hash, by which
 * a later poll recognises that write as its own. The baseline has to come first, because that look
 * records files without capturing them. No test shares a folder, store or service with another.
 */
#include "FinaleFolderFixture.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <cmath>

// Capture of Finale's clip file into the history and re-arming by writing it back,
// on real files in a temporary caches folder and fake time.
class TestFinaleClipService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Test mode points QStandardPaths at test locations instead of the user's own folders. It has
    // to be on before a test asks for the cache location.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // start() does not look at the folders at once: the first look falls due a whole interval
    // later. After 0.39 s it is still to come, and the further 0.01 s reaches the 0.4 s.
    void pollsEveryFourTenthsOfASecondOnceStarted() {
        FinaleFolderFixture f;
        f.makeSession("Finale Temp Files 1", f.clock.now());
        f.scheduler.advance(0.39);
        QVERIFY(!f.service.didBaseline());
        f.scheduler.advance(0.01);
        QVERIFY(f.service.didBaseline());
    }

    void defaultRootIsFinalesFolderInTheCachesFolder() {
        const QString caches =
            QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        // With no cache location the expected path would shrink to the bare folder name under "/",
        // and the comparison would say nothing about the caches folder.
        QVERIFY(!caches.isEmpty());
        QCOMPARE(FinaleClipService::defaultCachesRoot(), caches + "/com.makemusic.Finale27");
    }

    // An empty root leaves the service no folder to look in. The 2 s span five intervals of 0.4 s,
    // so a service that polled regardless would have had time to set a baseline. The fixture is
    // not used here because it passes a root of its own.
    void staysIdleWithoutCachesRoot() {
        FakeClock clock;
        FakeScheduler scheduler(clock);
        HistoryStore store(std::nullopt, clock, scheduler);
        NotificationCenter notifications;
        FinaleClipService service(store, notifications, clock, scheduler, QString());
        service.start();
        scheduler.advance(2.0);
        QVERIFY(!service.sessionDir());
        QVERIFY(!service.didBaseline());
        QVERIFY(!service.locateClipFile());
    }

    // A clip file found by the first poll may be much older than the service, so it is only noted
    // in fileStates(). It neither enters the history nor becomes clipFilePath(); the path is known
    // once a change has been captured.
    void firstPollRecordsExistingClipThenCapturesItsChange() {
        FinaleFolderFixture f;
        const QString session = f.makeSession("Finale Temp Files 1", f.clock.now());
        const QString clip = session + "/EnigmaTemp1";
        f.writeFile(clip, f.clipBytes("old music"), f.clock.now() - 60);

        f.tick();
        QVERIFY(f.service.didBaseline());
        QVERIFY(f.store.items().isEmpty());
        QVERIFY(f.service.fileStates().contains(clip));
        QVERIFY(!f.service.clipFilePath());

        const QByteArray music = f.clipBytes("new music");
        // "old music" and "new music" are equally long, so the size does not give the change away.
        // The modification time does: it moves on by 60.4 s.
        f.writeFile(clip, music, f.clock.now());
        f.tick();
        QCOMPARE(f.store.items().size(), 1);
        const ClipboardItem &item = f.store.items().first();
        const Representation expected{0, QString(PasteboardTypes::finaleClip), music};
        QCOMPARE(item.reps, QList<Representation>{expected});
        QCOMPARE(item.sourceAppName, std::optional<QString>("Finale"));
        QCOMPARE(item.sourceBundleID, std::optional<QString>("com.makemusic.Finale27"));
        // The copy time is that of the poll, not of the file: tick() has moved the clock 0.4 s
        // past the modification time set above.
        QCOMPARE(item.copiedAt, f.clock.now());
        QCOMPARE(item.contentHash, f.hashOfClip(music));
        QCOMPARE(item.kind(), Kind::finale);
        QVERIFY(!item.isPinned);
        QCOMPARE(f.service.clipFilePath(), std::optional<QString>(clip));

        // A further poll of the unchanged file must not add the clip again.
        f.tick();
        QCOMPARE(f.store.items().size(), 1);
    }

    // A poll that finds no session folder does not count as the baseline. If it did, the clip in a
    // folder that turns up later would pass for a fresh copy, and "first" would land in the
    // history.
    void sessionFolderAppearingLaterIsBaselinedFirst() {
        FinaleFolderFixture f;
        f.tick();
        QVERIFY(!f.service.didBaseline());

        const QString session = f.makeSession("Finale Temp Files 7", f.clock.now());
        const QString clip = session + "/EnigmaTemp7";
        f.writeFile(clip, f.clipBytes("first"), f.clock.now());
        f.tick();
        QVERIFY(f.service.didBaseline());
        QVERIFY(f.store.items().isEmpty());

        f.writeFile(clip, f.clipBytes("second"), f.clock.now());
        f.tick();
        QCOMPARE(f.historyHashes(), QStringList{f.hashOfClip(f.clipBytes("second"))});
    }

    // The ages are seconds before the fake present, so the smaller one marks the newer folder: 10
    // wins over 500, whichever name comes first.
    void onlyTheNewestSessionFolderIsWatched_data() {
        QTest::addColumn<double>("firstAge");
        QTest::addColumn<double>("secondAge");
        QTest::addColumn<QString>("watched");
        QTest::newRow("first newer") << 10.0 << 500.0 << "Finale Temp Files A";
        QTest::newRow("second newer") << 500.0 << 10.0 << "Finale Temp Files B";
    }

    void onlyTheNewestSessionFolderIsWatched() {
        QFETCH(double, firstAge);
        QFETCH(double, secondAge);
        QFETCH(QString, watched);
        FinaleFolderFixture f;
        const QString first = f.root + "/Finale Temp Files A";
        const QString second = f.root + "/Finale Temp Files B";
        QVERIFY(QDir().mkpath(first) && QDir().mkpath(second));
        f.writeFile(first + "/EnigmaTemp1", f.clipBytes("a"), f.clock.now() - 100);
        f.writeFile(second + "/EnigmaTemp1", f.clipBytes("b"), f.clock.now() - 100);
        // The folder times are set after the files are in place, since creating a file in a folder
        // updates the folder's own time.
        f.setModified(first, f.clock.now() - firstAge);
        f.setModified(second, f.clock.now() - secondAge);
        f.tick();

        // Rewriting a file in place leaves its folder's time alone, so the same session stays the
        // newest. Both clips change, but only the one in the watched folder may reach the history.
        f.writeFile(first + "/EnigmaTemp1", f.clipBytes("a2"), f.clock.now());
        f.writeFile(second + "/EnigmaTemp1", f.clipBytes("b2"), f.clock.now());
        f.tick();
        const QString watchedPath = f.root + '/' + watched;
        QCOMPARE(f.service.sessionDir(), std::optional<QString>(watchedPath));
        QCOMPARE(f.service.clipFilePath(), std::optional<QString>(watchedPath + "/EnigmaTemp1"));
        QCOMPARE(f.store.items().size(), 1);
        QCOMPARE(f.service.fileStates().size(), 1);
    }

    // The order of an unsorted listing is up to the file system, so the test reads it instead of
    // expecting A. No poll runs here: sessionDir() finds the folder at the moment it is asked.
    void equallyOldSessionFoldersKeepTheOneListedFirst() {
        FinaleFolderFixture f;
        const double modifiedAt = f.clock.now() - 5;
        f.makeSession("Finale Temp Files A", modifiedAt);
        f.makeSession("Finale Temp Files B", modifiedAt);
        const QStringList listed =
            QDir(f.root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
        QCOMPARE(f.service.sessionDir(), std::optional<QString>(f.root + '/' + listed.first()));
    }

    // The window lasts 3 s and excludes its end: an autosave 2.99 s old still blocks the capture,
    // one exactly 3 s old no longer does.
    void autosaveInTheSameTickBlocksTheChange_data() {
        QTest::addColumn<double>("autosaveAge");
        QTest::addColumn<bool>("captured");
        QTest::newRow("autosaved 1 s ago") << 1.0 << false;
        QTest::newRow("autosaved 2.99 s ago") << 2.99 << false;
        QTest::newRow("autosaved exactly 3 s ago") << 3.0 << true;
        QTest::newRow("autosaved 10 s ago") << 10.0 << true;
    }

    void autosaveInTheSameTickBlocksTheChange() {
        QFETCH(double, autosaveAge);
        QFETCH(bool, captured);
        FinaleFolderFixture f;
        const QString session = f.makeSession("Finale Temp Files 1", f.clock.now());
        const QString clip = session + "/EnigmaTemp1";
        f.writeFile(clip, f.clipBytes("before"), f.clock.now() - 60);
        f.tick();

        // Whole seconds, so that the file system holds the autosave time exactly.
        f.clock.set(std::floor(f.clock.now()) + 10);
        f.writeFile(session + "/NfTemp0001", "autosave", f.clock.now() - autosaveAge);
        f.writeFile(clip, f.clipBytes("during autosave"), f.clock.now());
        // Called directly, so that the clock still shows the time the files were stamped with. A
        // tick() would first add 0.4 s, and the autosave of 2.99 s would be 3.39 s old by the time
        // of the poll.
        f.service.poll();
        QCOMPARE(f.store.items().size(), captured ? 1 : 0);

        // A rejected change is not retried once the autosave is over.
        f.scheduler.advance(10.0);
        QCOMPARE(f.store.items().size(), captured ? 1 : 0);
        // A rejected file does not become the known clip file either, and the baseline alone
        // leaves the path unset.
        QCOMPARE(f.service.clipFilePath().has_value(), captured);
    }

    // A dot in the name rules the file out, although it begins like a clip file's name and the
    // content has the right header. This holds for the polled file states as well as for the
    // search by locateClipFile().
    void dottedClipFileIsNeitherWatchedNorLocated() {
        FinaleFolderFixture f;
        const QString session = f.makeSession("Finale Temp Files 1", f.clock.now());
        const QString backup = session + "/EnigmaTemp1.bak";
        f.writeFile(backup, f.clipBytes("backup"), f.clock.now() - 60);
        f.tick();
        f.writeFile(backup, f.clipBytes("backup changed"), f.clock.now());
        f.tick();
        QVERIFY(f.store.items().isEmpty());
        QVERIFY(f.service.fileStates().isEmpty());
        QVERIFY(!f.service.locateClipFile());
    }

    void capturesOnlyWholeClipFilesWithinTheLimit_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("captured");
        const QByteArray header = FinaleFolderFixture::clipBytes(QByteArray());
        const qint64 limit = FinaleClipService::sizeLimit;
        // The limit applies to the whole file, so the filler is shortened by the size of the
        // header. The next row has one byte more and is already too large.
        QTest::newRow("exactly 8 MiB") << header + QByteArray(limit - header.size(), 'x') << true;
        QTest::newRow("8 MiB and one byte")
            << header + QByteArray(limit - header.size() + 1, 'x') << false;
        // The header alone makes a valid clip; no music has to follow it.
        QTest::newRow("header only") << header << true;
        QTest::newRow("wrong header") << QByteArray("ENIGMA BINARY FILX music") << false;
        QTest::newRow("header cut short") << header.left(17) << false;
        QTest::newRow("empty file") << QByteArray() << false;
    }

    void capturesOnlyWholeClipFilesWithinTheLimit() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, captured);
        FinaleFolderFixture f;
        const QString session = f.makeSession("Finale Temp Files 1", f.clock.now());
        // A second clip file is captured first, so that a path is known and the history holds one
        // item. A rejected file must then leave both as they are, while an accepted one adds a
        // second item and takes over the path.
        const QString earlier = session + "/EnigmaTemp1";
        const QString clip = session + "/EnigmaTemp2";
        f.writeFile(earlier, f.clipBytes("earlier"), f.clock.now() - 60);
        f.writeFile(clip, f.clipBytes("baseline"), f.clock.now() - 60);
        f.tick();
        f.writeFile(earlier, f.clipBytes("earlier copy"), f.clock.now());
        f.tick();
        QCOMPARE(f.service.clipFilePath(), std::optional<QString>(earlier));

        f.writeFile(clip, bytes, f.clock.now());
        f.tick();
        if (captured) {
            QCOMPARE(f.store.items().size(), 2);
            // The item keeps the file's bytes unaltered, header included, which is what lets
            // arming write them back later.
            QCOMPARE(f.store.items().first().reps.first().data, bytes);
            QCOMPARE(f.service.clipFilePath(), std::optional<QString>(clip));
        } else {
            QCOMPARE(f.store.items().size(), 1);
            QCOMPARE(f.service.clipFilePath(), std::optional<QString>(earlier));
        }
    }

    // A clip already in the history is not added again: its item moves to the top with a new copy
    // time. After A, B, A the history holds two items, A above B, and A still has the id of its
    // first capture.
    void sameMusicCopiedTwiceMovesToTheTop() {
        FinaleFolderFixture f;
        const QString session = f.makeSession("Finale Temp Files 1", f.clock.now());
        const QString clip = session + "/EnigmaTemp1";
        f.writeFile(clip, f.clipBytes("start"), f.clock.now() - 60);
        f.tick();
        f.writeFile(clip, f.clipBytes("A"), f.clock.now());
        f.tick();
        const QUuid firstId = f.store.items().first().id;
        f.writeFile(clip, f.clipBytes("B"), f.clock.now());
        f.tick();
        f.writeFile(clip, f.clipBytes("A"), f.clock.now());
        f.tick();
        QCOMPARE(f.historyHashes(),
                 QStringList({f.hashOfClip(f.clipBytes("A")), f.hashOfClip(f.clipBytes("B"))}));
        QCOMPARE(f.store.items().first().id, firstId);
        QCOMPARE(f.store.items().first().copiedAt, f.clock.now());
    }

    // After arm() the next poll finds a changed file, just as after a copy in Finale. The
    // suppressed hash tells the two apart: the echo is dropped and uses up the hash, so the
    // history stays in the order B, A.
    void reArmWritesTheClipAndSuppressesItsEcho() {
        FinaleFolderFixture f;
        const QString clip = capturedAThenB(f);
        // B was captured last and is at index 0, so A is at 1. The item is copied, as a reference
        // into the list might not outlive later changes to the history.
        const ClipboardItem a = f.store.items().at(1);
        const QStringList order = f.historyHashes();

        QVERIFY(f.service.arm(a));
        QCOMPARE(f.readFile(clip), f.clipBytes("A"));
        QCOMPARE(f.service.suppressedHash(), std::optional<QString>(a.contentHash));

        f.tick();
        QCOMPARE(f.historyHashes(), order);
        QVERIFY(!f.service.suppressedHash());

        // Copying A in Finale afterwards is a real copy again.
        f.writeFile(clip, f.clipBytes("A"), f.clock.now());
        // The file already held exactly these bytes, so its new time is what makes this a change.
        // With the hash used up, A is captured and moves above B.
        f.tick();
        QCOMPARE(f.historyHashes().first(), a.contentHash);
    }

    // Suppression waits for one particular hash, not for whatever change comes next. C replaces
    // the armed A before a poll has seen it and is captured as usual. Once A does show up in the
    // file, it is dropped, C stays on top and the hash is cleared.
    void anotherClipBeforeTheEchoIsCapturedAndSuppressionStays() {
        FinaleFolderFixture f;
        const QString clip = capturedAThenB(f);
        const ClipboardItem a = f.store.items().at(1);
        QVERIFY(f.service.arm(a));

        f.writeFile(clip, f.clipBytes("C"), f.clock.now());
        f.tick();
        QCOMPARE(f.historyHashes().first(), f.hashOfClip(f.clipBytes("C")));
        QCOMPARE(f.service.suppressedHash(), std::optional<QString>(a.contentHash));

        f.writeFile(clip, f.clipBytes("A"), f.clock.now());
        f.tick();
        QCOMPARE(f.historyHashes().first(), f.hashOfClip(f.clipBytes("C")));
        QVERIFY(!f.service.suppressedHash());
    }

    // The hash covers the type as well as the bytes, so the same music has another hash under the
    // legacy type. Polls record the file under the current type, which is why arm() must suppress
    // the hash for that type. With the item's own contentHash the echo would enter the history as
    // a new clip.
    void legacyClipIsWrittenAndItsEchoRecognised() {
        FinaleFolderFixture f;
        const QString clip = capturedAThenB(f);
        const QByteArray music = f.clipBytes("legacy music");
        const ClipboardItem legacy = ClipboardItem::make(
            {{0, QString(PasteboardTypes::legacyFinaleClip), music}}, f.clock.now() - 1000);
        f.store.add(legacy);
        // Read after the legacy item was added, so that it is part of the order the echo must not
        // disturb.
        const QStringList order = f.historyHashes();

        QVERIFY(f.service.arm(legacy));
        QCOMPARE(f.readFile(clip), music);
        QCOMPARE(f.service.suppressedHash(), std::optional<QString>(f.hashOfClip(music)));
        QVERIFY(f.hashOfClip(music) != legacy.contentHash);

        f.tick();
        QCOMPARE(f.historyHashes(), order);
        QVERIFY(!f.service.suppressedHash());
    }

    // No poll has run, so no clip file is known and arm() has to search. From the newest down,
    // EnigmaTemp4.bak drops out for its dot and EnigmaTemp3 for its missing header. EnigmaTemp2,
    // 20 s old, then wins over EnigmaTemp1 with 30 s.
    void reArmLocatesTheNewestClipFileWhenNoneIsKnown() {
        FinaleFolderFixture f;
        const QString session = f.makeSession("Finale Temp Files 1", f.clock.now());
        f.writeFile(session + "/EnigmaTemp1", f.clipBytes("older"), f.clock.now() - 30);
        f.writeFile(session + "/EnigmaTemp2", f.clipBytes("newer"), f.clock.now() - 20);
        f.writeFile(session + "/EnigmaTemp3", "not a clip, newest", f.clock.now() - 10);
        f.writeFile(session + "/EnigmaTemp4.bak", f.clipBytes("backup"), f.clock.now());
        const QString expected = session + "/EnigmaTemp2";
        QCOMPARE(f.service.locateClipFile(), std::optional<QString>(expected));

        const ClipboardItem item = finaleClip(f.clipBytes("armed"));
        QVERIFY(f.service.arm(item));
        // The file found by the search is remembered, as a captured one would be.
        QCOMPARE(f.service.clipFilePath(), std::optional<QString>(expected));
        QCOMPARE(f.readFile(expected), f.clipBytes("armed"));
    }

    // arm() writes only into a clip file that is already there. The root folder was never created
    // in this test and must still be missing afterwards. No hash may stay behind either, as no
    // echo will come to use it up.
    void reArmWithoutAnyClipFileAsksForACopyFirst() {
        FinaleFolderFixture f;
        QSignalSpy toasts(&f.notifications, &NotificationCenter::toast);
        QVERIFY(!f.service.arm(finaleClip(f.clipBytes("music"))));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().first().toString(),
                 "Copy once in Finale first, then Stashwell can re-arm clips");
        QVERIFY(!f.service.clipFilePath());
        QVERIFY(!f.service.suppressedHash());
        QVERIFY(!QFileInfo::exists(f.root));
    }

    // A failed write has no echo, so a hash left behind would swallow the next real copy of A. The
    // path is kept all the same: the failure does not make the service forget its clip file.
    void failedWriteReportsTheErrorAndClearsSuppression() {
        FinaleFolderFixture f;
        const QString clip = capturedAThenB(f);
        // A folder where the clip file was cannot be written, even by root.
        QVERIFY(QFile::remove(clip));
        QVERIFY(QDir().mkdir(clip));
        // The probe fails in the same way as the service's own write and so supplies the system's
        // error text, whose wording need not be spelled out here.
        QFile probe(clip);
        QVERIFY(!probe.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QString expected = "Couldn't write Finale clip: " + probe.errorString();

        QSignalSpy toasts(&f.notifications, &NotificationCenter::toast);
        QVERIFY(!f.service.arm(f.store.items().at(1)));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().first().toString(), expected);
        QVERIFY(!f.service.suppressedHash());
        QCOMPARE(f.service.clipFilePath(), std::optional<QString>(clip));
    }

    // The type of the representation decides, however much the text may resemble a clip. arm()
    // refuses without a toast, and the file still holds B, the last copy.
    void reArmOfAClipWithoutFinaleMusicDoesNothing() {
        FinaleFolderFixture f;
        const QString clip = capturedAThenB(f);
        QSignalSpy toasts(&f.notifications, &NotificationCenter::toast);
        const ClipboardItem text = ClipboardItem::make(
            {{0, QString(PasteboardTypes::plainText), "ENIGMA BINARY FILE text"}}, f.clock.now());
        QVERIFY(!f.service.arm(text));
        QCOMPARE(toasts.size(), 0);
        QCOMPARE(f.readFile(clip), f.clipBytes("B"));
        QVERIFY(!f.service.suppressedHash());
    }

    // With a watcher, start() brings about one look after an interval, which sets the baseline.
    // From then on a look needs a report of a change.
    void watchedFoldersAreLookedAtOnlyAfterTheyChange() {
        FinaleFolderFixture f(FinaleFolderFixture::Watched);
        const QString session = f.makeSession("Finale Temp Files 1", f.clock.now());
        const QString clip = session + "/EnigmaTemp1";
        f.writeFile(clip, f.clipBytes("before"), f.clock.now() - 60);
        f.scheduler.advance(FinaleClipService::pollInterval);
        QVERIFY(f.service.didBaseline());
        // Both levels are needed: a new session shows in the root, a new or replaced file in the
        // session folder.
        QCOMPARE(f.watcher.watched, (QStringList{f.root, session}));

        // Nothing looks at the folders unless the watcher says they changed.
        f.writeFile(clip, f.clipBytes("unnoticed"), f.clock.now());
        f.scheduler.advance(10.0);
        QVERIFY(f.store.items().isEmpty());
        // No one-shot is waiting, so nothing is scheduled while the folders are quiet.
        QCOMPARE(f.scheduler.pendingOneShots(), 0);

        f.writeFile(clip, f.clipBytes("noticed"), f.clock.now());
        // Two reports in quick succession must end in a single capture. The look comes a full
        // interval after them: 0.39 s is too early, the further 0.01 s is enough.
        f.watcher.change();
        f.watcher.change();
        f.scheduler.advance(FinaleClipService::pollInterval - 0.01);
        QVERIFY(f.store.items().isEmpty());
        f.scheduler.advance(0.01);
        QCOMPARE(f.historyHashes(), QStringList{f.hashOfClip(f.clipBytes("noticed"))});
        QCOMPARE(f.scheduler.pendingOneShots(), 0);
    }

    // The root is handed to the watcher although it does not exist yet; otherwise nothing would
    // report its creation. The session folder joins the list at the look that finds it. That look
    // is also the baseline, so the clip already inside is not captured.
    void finalesFolderIsWatchedBeforeItExists() {
        FinaleFolderFixture f(FinaleFolderFixture::Watched);
        f.scheduler.advance(FinaleClipService::pollInterval);
        QVERIFY(!f.service.didBaseline());
        QCOMPARE(f.watcher.watched, QStringList{f.root});

        const QString session = f.makeSession("Finale Temp Files 2", f.clock.now());
        f.writeFile(session + "/EnigmaTemp1", f.clipBytes("first"), f.clock.now());
        f.watcher.change();
        f.scheduler.advance(FinaleClipService::pollInterval);
        QVERIFY(f.service.didBaseline());
        QVERIFY(f.store.items().isEmpty());
        QCOMPARE(f.watcher.watched, (QStringList{f.root, session}));
    }

    // The number is the time from the clip file's write to the autosave's, in seconds: positive
    // for an autosave that follows, negative for one that came before.
    void autosaveWindowKeepsItsMeaningWhenWatched_data() {
        QTest::addColumn<double>("autosaveAfterClip");
        QTest::addColumn<bool>("captured");
        QTest::newRow("autosave written a moment after the clip file") << 0.1 << false;
        QTest::newRow("autosave written 1 s before") << -1.0 << false;
        QTest::newRow("autosave written 10 s before") << -10.0 << true;
    }

    void autosaveWindowKeepsItsMeaningWhenWatched() {
        QFETCH(double, autosaveAfterClip);
        QFETCH(bool, captured);
        FinaleFolderFixture f(FinaleFolderFixture::Watched);
        const QString session = f.makeSession("Finale Temp Files 1", f.clock.now());
        const QString clip = session + "/EnigmaTemp1";
        f.writeFile(clip, f.clipBytes("before"), f.clock.now() - 60);
        f.scheduler.advance(FinaleClipService::pollInterval);

        // Whole seconds, so that the file system holds the times exactly.
        f.clock.set(std::floor(f.clock.now()) + 20);
        // An earlier autosave has to be on disk before the change is reported, a later one is
        // written while the look is still pending.
        if (autosaveAfterClip < 0)
            f.writeFile(session + "/NfTemp0001", "autosave", f.clock.now() + autosaveAfterClip);
        f.writeFile(clip, f.clipBytes("written with an autosave"), f.clock.now());
        f.watcher.change();
        if (autosaveAfterClip > 0) {
            // The look is due 0.4 s after the report, so an autosave that follows by 0.1 s is
            // there in time to block the capture. A look made at once would take the clip before
            // the autosave existed.
            f.scheduler.advance(autosaveAfterClip);
            f.writeFile(session + "/NfTemp0001", "autosave", f.clock.now());
            f.watcher.change();
        }
        f.scheduler.advance(5.0);
        QCOMPARE(f.store.items().size(), captured ? 1 : 0);
    }

private:
    // The copy time of 0 has no bearing on the tests: they only arm these items, and for that the
    // type and the bytes count.
    static ClipboardItem finaleClip(const QByteArray &bytes) {
        return ClipboardItem::make({{0, QString(PasteboardTypes::finaleClip), bytes}}, 0);
    }

    // A session whose clip file was copied from twice: A, then B. Returns the clip file.
    static QString capturedAThenB(FinaleFolderFixture &f) {
        const QString session = f.makeSession("Finale Temp Files 1", f.clock.now());
        const QString clip = session + "/EnigmaTemp1";
        // The baseline uses up this first content. The history therefore ends with B at index 0
        // and A at 1, and the service knows its clip file.
        f.writeFile(clip, f.clipBytes("start"), f.clock.now() - 60);
        f.tick();
        f.writeFile(clip, f.clipBytes("A"), f.clock.now());
        f.tick();
        f.writeFile(clip, f.clipBytes("B"), f.clock.now());
        f.tick();
        // QVERIFY leaves a function with a plain return, which does not fit one that returns a
        // QString, so a failed setup ends the whole run.
        if (f.store.items().size() != 2)
            qFatal("A and B were not captured");
        return clip;
    }
};

// No window is involved, so a QCoreApplication is enough and the tests run without a display.
QTEST_GUILESS_MAIN(TestFinaleClipService)
#include "tst_finaleclipservice.moc"
