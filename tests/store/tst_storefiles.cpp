/*
 * Runs the history store against real files in temporary folders and checks names, permissions and
 * contents, and what survives bad input, failed writes and restarts. Many tests lay fixtures out
 * before a HistoryStore is built, because it takes over and loads its files at construction;
 * others change a store and then read the result through a second one. A fake clock and scheduler
 * decide when a delayed history save falls due, while the writing itself runs in real time on a
 * worker. That is why some checks wait with QTRY and others first let the store go out of scope.
 * PlistCodec and StoreFiles are also tested directly, and Python's plistlib serves as an
 * independent reader and writer of the format.
 */
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeScheduler.h"
#include "store/HistoryStore.h"
#include "store/StoreFiles.h"
#include "store/plist/PlistCodec.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <sys/stat.h>

namespace {

// The macro has to expand to a string literal, since the path is joined to it by the compiler.
const QString fixtures = QStringLiteral(STASHWELL_TEST_DATA "/store");
const QString plistTool = QStringLiteral(STASHWELL_TEST_DATA "/plist_tool.py");

// Both source fields are filled, so a test that needs them absent has to reset them. Different
// texts give different clips, which the tests that count clips depend on.
ClipboardItem clip(const QString &text, double copiedAt) {
    return ClipboardItem::make({{0, QStringLiteral("public.utf8-plain-text"), text.toUtf8()}},
                               copiedAt, QStringLiteral("Editor"),
                               QStringLiteral("editor.desktop"));
}

// A clip that uses every field: two pasteboard items, binary bytes, non-ASCII text.
ClipboardItem fullClip() {
    // All 256 byte values, so zero bytes and bytes above 127 have to pass through the writer and
    // reader unchanged.
    QByteArray binary;
    for (int i = 0; i < 256; ++i)
        binary.append(char(i));
    // The item indexes are 0, 0 and 3: the gap shows that an index is stored as given and not
    // renumbered to 1 on the way.
    ClipboardItem item = ClipboardItem::make(
        {{0, QStringLiteral("public.utf8-plain-text"), QStringLiteral("Grüße ✓").toUtf8()},
         {0, QStringLiteral("public.png"), binary},
         {3, QStringLiteral("public.file-url"), QByteArray("file:///tmp/a%20b")}},
        787654321.123456789, QStringLiteral("Schreibprogramm – Ü"),
        QStringLiteral("org.example.ü"));
    item.isPinned = true;
    // Assigned directly and not through the store's setName, so the blanks at both ends are surely
    // in the value that the round trip has to return.
    item.customName = QStringLiteral("  Name with blanks ✓ ");
    return item;
}

// A missing file gives -1, which equals no mode, so a comparison fails instead of passing by
// chance. The mask keeps the nine permission bits and drops the file type.
int modeOf(const QString &path) {
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 0777);
}

// Has to run before the store under test is built. A failed QVERIFY here marks the running test as
// failed but returns only from this helper.
void copyFixture(const QString &fixture, const QString &target) {
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QFile::copy refuses to overwrite, so a file left by an earlier step, such as a history the
    // store has just saved, has to go first.
    QFile::remove(target);
    QVERIFY(QFile::copy(QDir(fixtures).filePath(fixture), target));
}

// Runs the plistlib helper; returns its standard output, nothing if it failed.
std::optional<QByteArray> runPlistTool(const QStringList &arguments, const QByteArray &input = {}) {
    QProcess python;
    python.start(QStringLiteral("python3"), QStringList{plistTool} + arguments);
    python.write(input);
    // Ends the helper's standard input. A helper that reads its input to the end would otherwise
    // wait until the timeout below.
    python.closeWriteChannel();
    // The wait also fails when python3 cannot be started, so a machine without it gets an empty
    // result here and not a hang.
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return std::nullopt;
    }
    return python.readAllStandardOutput();
}

// The history as a later start would load it from the files.
QList<ClipboardItem> savedHistory(const QString &root) {
    // The clock and scheduler are separate from those of the store under test, so loading here
    // cannot disturb its pending saves. The list is returned by value and outlives the temporary
    // store. A missing or unreadable history gives an empty list.
    FakeClock clock;
    FakeScheduler scheduler{clock};
    return HistoryStore(root, clock, scheduler).items();
}

QStringList unreadableCopies(const QString &folder, const QString &name) {
    return QDir(folder).entryList({name + QStringLiteral(".unreadable-*")}, QDir::Files);
}

} // namespace

// The store's files: where they live, what they hold, how they are read, written and
// taken over from the earlier folder.
class TestStoreFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Test mode moves the locations that QStandardPaths reports away from the user's own, so code
    // that asks for them does not reach real data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void firstStartCreatesPrivateEmptyFolder() {
        QTemporaryDir root;
        FakeClock clock;
        FakeScheduler scheduler{clock};
        // Neither directory of this path exists yet, so the store has to create the parents as
        // well as its own folder.
        const QString nestedRoot = root.filePath(QStringLiteral("share/deeper"));
        HistoryStore store(nestedRoot, clock, scheduler);
        // The folder name is spelled out instead of taken from StoreFiles, so a changed constant
        // fails here and does not silently move the data.
        const QString folder = QDir(nestedRoot).filePath(QStringLiteral("Pastehold"));
        QCOMPARE(store.directory(), folder);
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(modeOf(folder), 0700);
        // Hidden entries count too, so a temporary file left under a dotted name would be noticed.
        QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        QVERIFY(store.items().isEmpty());
        QVERIFY(!store.hasFilledSlots());
        QVERIFY(store.slotSets().isEmpty());
    }

    void noRootWritesNothing() {
        QTemporaryDir home;
        // Points the home directory at an empty folder, so a store that fell back to a path below
        // it would leave a trace there.
        qputenv("HOME", home.path().toUtf8());
        FakeClock clock;
        FakeScheduler scheduler{clock};
        {
            // The store has to be gone before the folder is checked, because its destructor also
            // writes pending changes and waits for background writes.
            HistoryStore store(std::nullopt, clock, scheduler);
            store.add(clip("x", 1));
            store.setSlot(0, store.items()[0]);
            store.saveCurrentSlotsAsSet(QStringLiteral("Set"));
            store.saveNow();
            QVERIFY(!store.directory());
        }
        QVERIFY(QDir(home.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }

    void legacyFilesAreCopiedAndLeftInPlace() {
        QTemporaryDir root;
        const QString legacy = root.filePath(QStringLiteral("Clipwright"));
        // The earlier folder is filled before the store exists, since the files are taken over
        // during construction.
        copyFixture(QStringLiteral("history-three-clips.plist"), legacy + "/history.plist");
        copyFixture(QStringLiteral("slots-indexes-1-1-7.plist"), legacy + "/slots.plist");
        copyFixture(QStringLiteral("slotsets-two-sets.plist"), legacy + "/slotsets.plist");
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(root.path(), clock, scheduler);

        QCOMPARE(store.items().size(), 3);
        QVERIFY(store.slots()[1]);
        QCOMPARE(store.slotSets().size(), 2);
        for (const QString name : {"history.plist", "slots.plist", "slotsets.plist"}) {
            // Comparing bytes and not decoded clips shows that the files are copied as they are,
            // without being decoded and written again.
            QCOMPARE(FileBytes::read(*store.directory() + "/" + name),
                     FileBytes::read(legacy + "/" + name));
            QVERIFY(QFileInfo::exists(legacy + "/" + name));
            QCOMPARE(modeOf(*store.directory() + "/" + name), 0600);
        }
    }

    void legacyNeverReplacesExistingFile() {
        QTemporaryDir root;
        const QString legacy = root.filePath(QStringLiteral("Clipwright"));
        const QString folder = root.filePath(QStringLiteral("Pastehold"));
        copyFixture(QStringLiteral("history-three-clips.plist"), legacy + "/history.plist");
        copyFixture(QStringLiteral("slots-indexes-1-1-7.plist"), legacy + "/slots.plist");
        // The takeover is decided file by file. The history exists in both folders and the
        // one-clip version has to stay; the slots exist only in the earlier folder and are copied;
        // the slot sets exist in neither, so no file may appear.
        copyFixture(QStringLiteral("history-optional-keys-absent.plist"),
                    folder + "/history.plist");
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(root.path(), clock, scheduler);

        QCOMPARE(store.items().size(), 1);
        QCOMPARE(FileBytes::read(folder + "/history.plist"),
                 FileBytes::read(fixtures + "/history-optional-keys-absent.plist"));
        QVERIFY(QFileInfo::exists(folder + "/slots.plist"));
        QVERIFY(!QFileInfo::exists(folder + "/slotsets.plist"));
    }

    void historyWithOneBadClipLoadsEmptyAndOthersLoad() {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("Pastehold"));
        // One clip without a required key rejects the whole history, not just that clip. The other
        // two files are loaded independently and have to come through whole.
        copyFixture(QStringLiteral("history-one-clip-without-isPinned.plist"),
                    folder + "/history.plist");
        copyFixture(QStringLiteral("slots-indexes-1-1-7.plist"), folder + "/slots.plist");
        copyFixture(QStringLiteral("slotsets-two-sets.plist"), folder + "/slotsets.plist");
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(root.path(), clock, scheduler);
        QVERIFY(store.items().isEmpty());
        QVERIFY(store.hasFilledSlots());
        QCOMPARE(store.slotSets().size(), 2);
        QCOMPARE(store.slotSets()[0].name, QStringLiteral("Morning"));
        QCOMPARE(store.slotSets()[0].savedAt, 790000100.25);
        QCOMPARE(store.slotSets()[0].entries.size(), 2);
        QCOMPARE(store.slotSets()[0].entries[1].index, 3);
    }

    void optionalKeysMayBeAbsent() {
        const auto items = PlistCodec::decodeHistory(
            FileBytes::read(fixtures + "/history-optional-keys-absent.plist"));
        QVERIFY(items);
        QCOMPARE(items->size(), 1);
        // An absent key has to give no value, which differs from an empty string: the writer
        // leaves the key out again only when there is no value.
        QCOMPARE(items->at(0).sourceAppName, std::nullopt);
        QCOMPARE(items->at(0).sourceBundleID, std::nullopt);
        QCOMPARE(items->at(0).customName, std::nullopt);
        QCOMPARE(items->at(0).id, QUuid(QStringLiteral("6F1C2A3B-0000-4000-8000-000000000001")));
        QCOMPARE(items->at(0).copiedAt, 790000001.5);
        QCOMPARE(items->at(0).reps.at(0).data, QByteArray("clip 1"));
    }

    void slotsFileLaterRecordWinsAndOutOfRangeIgnored() {
        QTemporaryDir root;
        // The fixture's records carry the indexes 1, 1 and 7. The second record replaces the first
        // in slot 1, and 7 lies outside the slots 0 to 4, so it is dropped without rejecting the
        // file.
        copyFixture(QStringLiteral("slots-indexes-1-1-7.plist"),
                    root.filePath(QStringLiteral("Pastehold/slots.plist")));
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(root.path(), clock, scheduler);
        QCOMPARE(store.slots().size(), HistoryStore::slotCount);
        for (qsizetype i : {0, 2, 3, 4})
            QVERIFY(!store.slots()[i]);
        QCOMPARE(store.slots()[1]->customName, QStringLiteral("Second"));
        QCOMPARE(store.slots()[1]->reps[0].data, QByteArray("clip 2"));
    }

    // The rows go from files that are not property lists at all, through valid lists of the wrong
    // shape, to headers and lengths that point outside the file.
    void badInput_data() {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("truncated") << "history-truncated.plist";
        QTest::newRow("not a plist") << "history-not-a-plist.plist";
        QTest::newRow("empty file") << "history-empty-file.plist";
        QTest::newRow("root is a dictionary") << "history-root-dictionary.plist";
        QTest::newRow("string where a Boolean belongs") << "history-wrong-value-type.plist";
        QTest::newRow("number where a date belongs") << "history-copiedAt-as-number.plist";
        QTest::newRow("invalid UUID") << "history-invalid-uuid.plist";
        // QUuid itself accepts the form with braces, so the decoder has to refuse it by a check of
        // its own.
        QTest::newRow("UUID in braces") << "history-uuid-in-braces.plist";
        QTest::newRow("missing isPinned") << "history-one-clip-without-isPinned.plist";
        QTest::newRow("representation without data") << "history-rep-without-data.plist";
        // A count this large has to be compared with the file size without overflow. With entries
        // of 4 bytes, 2^62 * 4 is 2^64, which wraps to 0 in 64 bits, so a check made after the
        // multiplication would let it pass.
        QTest::newRow("object count 2^62") << "history-huge-object-count.plist";
        QTest::newRow("offset table beyond the file") << "history-table-offset-outside.plist";
        QTest::newRow("top object beyond the table") << "history-top-object-outside.plist";
        QTest::newRow("array length 2^62") << "history-huge-array-length.plist";
    }

    void badInput() {
        QFETCH(QString, fixture);
        const QByteArray bytes = FileBytes::read(QDir(fixtures).filePath(fixture));
        // Without this a missing fixture could pass for bad input, as there would be nothing to
        // decode.
        QVERIFY(QFileInfo::exists(QDir(fixtures).filePath(fixture)));
        QVERIFY(!PlistCodec::decodeHistory(bytes));

        // Every truncation of a good file fails cleanly too.
        const QByteArray good = FileBytes::read(fixtures + "/history-three-clips.plist");
        // The loop stops one short of the full length, which does decode. A binary property list
        // is read from the trailer in its last 32 bytes, so each cut makes other bytes stand where
        // the trailer is expected, and those must not lead the decoder astray.
        for (qsizetype length = 0; length < good.size(); ++length)
            QVERIFY(!PlistCodec::decodeHistory(good.left(length)));
    }

    void sharedReferencesAreDecodedOnce() {
        const auto items = PlistCodec::decodeHistory(
            FileBytes::read(fixtures + "/history-one-clip-referenced-20000-times.plist"));
        QVERIFY(items);
        QCOMPARE(items->size(), 20000);
        // Equality would hold for separate copies too, so it does not yet prove that anything is
        // shared.
        QCOMPARE(items->first(), items->last());
        // The copies share one payload instead of holding 20000 of them.
        QVERIFY(items->first().reps[0].data.isSameAs(items->last().reps[0].data));
    }

    // An extra key does not reject the file, whereas a missing required one does.
    void unknownKeysAreIgnored() {
        const auto items =
            PlistCodec::decodeHistory(FileBytes::read(fixtures + "/history-unknown-keys.plist"));
        QVERIFY(items);
        QCOMPARE(items->size(), 1);
    }

    void unreadableFileIsSetAsideNotOverwritten() {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("Pastehold"));
        copyFixture(QStringLiteral("history-truncated.plist"), folder + "/history.plist");
        copyFixture(QStringLiteral("history-root-dictionary.plist"), folder + "/slotsets.plist");
        FakeClock clock;
        FakeScheduler scheduler{clock};
        {
            HistoryStore store(root.path(), clock, scheduler);
            QVERIFY(store.items().isEmpty());
            QVERIFY(store.slotSets().isEmpty());
            const QStringList aside = unreadableCopies(folder, QStringLiteral("history.plist"));
            QCOMPARE(aside.size(), 1);
            // The stamp is eight digits, a T, six digits and a Z. The optional number at the end
            // keeps two copies apart that would otherwise get the same name.
            QVERIFY(QRegularExpression(
                        QStringLiteral(R"(^history\.plist\.unreadable-\d{8}T\d{6}Z(-\d+)?$)"))
                        .match(aside[0])
                        .hasMatch());
            QCOMPARE(FileBytes::read(folder + "/" + aside[0]),
                     FileBytes::read(fixtures + "/history-truncated.plist"));
            // The damaged slot sets are set aside on their own account. The slots file is merely
            // absent, which is no damage, so it gets no copy.
            QCOMPARE(unreadableCopies(folder, QStringLiteral("slotsets.plist")).size(), 1);
            QVERIFY(unreadableCopies(folder, QStringLiteral("slots.plist")).isEmpty());
            // Saving a new history under the name that has become free must leave the copy alone;
            // its bytes are compared again at the end.
            store.add(clip("new", 5));
            store.saveNow();
        }
        // A second damaged file in the same second gets its own name.
        copyFixture(QStringLiteral("history-truncated.plist"), folder + "/history.plist");
        // The fixture has just replaced the history saved by the first store, so this start finds
        // damage again and has to set it aside beside the first copy.
        HistoryStore again(root.path(), clock, scheduler);
        QCOMPARE(unreadableCopies(folder, QStringLiteral("history.plist")).size(), 2);
        // This covers the copy from the first start too, so neither the save nor the second
        // setting aside may have changed it.
        for (const QString &name : unreadableCopies(folder, QStringLiteral("history.plist")))
            QCOMPARE(FileBytes::read(folder + "/" + name),
                     FileBytes::read(fixtures + "/history-truncated.plist"));
    }

    void writeReadRoundTripKeepsEveryField() {
        QTemporaryDir root;
        // The clock's time becomes the savedAt of the slot set, so the fraction has to survive the
        // trip through the file.
        FakeClock clock(790000000.987654321);
        FakeScheduler scheduler{clock};
        ClipboardItem plain = clip("plain", 790000001.000001);
        plain.sourceAppName.reset();
        plain.sourceBundleID.reset();
        const ClipboardItem full = fullClip();
        // Declared outside the block because the set is made by the store, with the clock's time,
        // and is compared after that store is gone.
        QList<SlotSet> sets;
        {
            HistoryStore store(root.path(), clock, scheduler);
            store.add(plain);
            store.add(full);
            // Slots 0 and 4 are the two ends of the range. The three between them stay empty and
            // have to come back empty, not closed up.
            store.setSlot(0, full);
            store.setSlot(4, plain);
            store.saveCurrentSlotsAsSet(QStringLiteral("Sätze"));
            sets = store.slotSets();
            store.saveNow();
        }
        HistoryStore reloaded(root.path(), clock, scheduler);
        // The clip added last comes first, although its copiedAt is the earlier one: 787654321
        // against 790000001. The order follows the adding, not the date, and the file has to keep
        // it.
        QCOMPARE(reloaded.items(), QList<ClipboardItem>({full, plain}));
        QCOMPARE(reloaded.items()[0].copiedAt, 787654321.123456789);
        QCOMPARE(reloaded.slots(), QList<std::optional<ClipboardItem>>(
                                       {full, std::nullopt, std::nullopt, std::nullopt, plain}));
        QCOMPARE(reloaded.slotSets(), sets);
        QCOMPARE(reloaded.slotSets()[0].savedAt, 790000000.987654321);
        for (const QString name : {"history.plist", "slots.plist", "slotsets.plist"})
            QCOMPARE(modeOf(*reloaded.directory() + "/" + name), 0600);
    }

    void absentOptionalTextOmitsKey() {
        ClipboardItem item = clip("x", 1);
        item.sourceAppName.reset();
        const QByteArray bytes = PlistCodec::encodeHistory({item}).bytes();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.plist"));
        // The callback hands its bytes to the sink and returns whether the write succeeded;
        // returning false abandons the new content.
        QVERIFY(StoreFiles::writeAtomically(path, [&bytes](const StoreFiles::Sink &sink) {
            return sink(bytes.constData(), bytes.size());
        }));
        // If the helper fails, the empty fallback parses to an empty array, so the size check
        // below reports it.
        const QJsonArray records =
            QJsonDocument::fromJson(runPlistTool({"read", path}).value_or(QByteArray())).array();
        QCOMPARE(records.size(), 1);
        const QJsonObject record = records[0].toObject();
        QVERIFY(!record.contains("sourceAppName"));
        QVERIFY(!record.contains("customName"));
        // The other source field is still set, so leaving out one key must not take its neighbour
        // along.
        QCOMPARE(record["sourceBundleID"].toString(), QStringLiteral("editor.desktop"));
    }

    void plistlibReadsWhatTheStoreWrites() {
        QTemporaryDir root;
        FakeClock clock(790000000.5);
        FakeScheduler scheduler{clock};
        // The store lives only in the block that follows. Slots and sets are written in the
        // background, and its destructor waits for them before Python opens the files.
        const ClipboardItem full = fullClip();
        {
            HistoryStore store(root.path(), clock, scheduler);
            store.add(full);
            store.setSlot(2, full);
            store.saveCurrentSlotsAsSet(QStringLiteral("Set"));
            store.saveNow();
        }
        const QString folder = root.filePath(QStringLiteral("Pastehold"));
        // These are the opening bytes of a binary property list, so an XML one, which plistlib
        // would read just as well, fails here.
        QVERIFY(FileBytes::read(folder + "/history.plist").startsWith("bplist00"));
        const QJsonArray history =
            QJsonDocument::fromJson(
                runPlistTool({"read", folder + "/history.plist"}).value_or(QByteArray()))
                .array();
        QCOMPARE(history.size(), 1);
        const QJsonObject record = history[0].toObject();
        // QUuid prints lower case, while the file holds upper case without braces. The length is
        // 32 digits plus 4 hyphens, 36 characters.
        QCOMPARE(record["id"].toString(), full.id.toString(QUuid::WithoutBraces).toUpper());
        QCOMPARE(record["id"].toString().size(), 36);
        // plistlib keeps dates to the microsecond.
        QVERIFY(qAbs(record["copiedAt"].toObject()["date"].toDouble() - full.copiedAt) < 1e-6);
        QCOMPARE(record["sourceAppName"].toString(), *full.sourceAppName);
        QCOMPARE(record["sourceBundleID"].toString(), *full.sourceBundleID);
        QCOMPARE(record["isPinned"].toBool(), true);
        QCOMPARE(record["contentHash"].toString(), full.contentHash);
        QCOMPARE(record["customName"].toString(), *full.customName);
        const QJsonArray reps = record["reps"].toArray();
        QCOMPARE(reps.size(), 3);
        for (qsizetype i = 0; i < reps.size(); ++i) {
            const QJsonObject rep = reps[i].toObject();
            // The index is read as a 64-bit integer, not an int.
            QCOMPARE(rep["itemIndex"].toInteger(), full.reps[i].itemIndex);
            QCOMPARE(rep["type"].toString(), full.reps[i].type);
            // JSON has no type for raw bytes or dates, so the helper wraps them in objects: bytes
            // as base64 under "data", dates as a number under "date".
            QCOMPARE(QByteArray::fromBase64(rep["data"].toObject()["data"].toString().toLatin1()),
                     full.reps[i].data);
        }

        const QJsonArray slots =
            QJsonDocument::fromJson(
                runPlistTool({"read", folder + "/slots.plist"}).value_or(QByteArray()))
                .array();
        // Only filled slots get a record. Slot 2 alone is set, so the file holds one record with
        // index 2, not five.
        QCOMPARE(slots.size(), 1);
        QCOMPARE(slots[0].toObject()["index"].toInt(), 2);
        QCOMPARE(slots[0].toObject()["item"].toObject()["id"], record["id"]);

        const QJsonArray sets =
            QJsonDocument::fromJson(
                runPlistTool({"read", folder + "/slotsets.plist"}).value_or(QByteArray()))
                .array();
        QCOMPARE(sets.size(), 1);
        QCOMPARE(sets[0].toObject()["name"].toString(), QStringLiteral("Set"));
        // Half a second is exact both in binary and in microseconds, so this date needs no
        // tolerance, unlike copiedAt above.
        QCOMPARE(sets[0].toObject()["savedAt"].toObject()["date"].toDouble(), 790000000.5);
        QCOMPARE(sets[0].toObject()["entries"].toArray()[0].toObject()["index"].toInt(), 2);
    }

    void storeReadsWhatPlistlibWrites() {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("Pastehold"));
        QDir().mkpath(folder);
        // The values sit at the edges of the format: the base64 text AAEC/w== is the bytes 00 01
        // 02 ff, the second payload is empty, and 5000000000 exceeds 2^32, so the index needs 64
        // bits. "abc" is no hash of these payloads, so loading must not depend on the stored hash
        // matching them.
        const QByteArray json = R"([{"id": "0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9",
            "copiedAt": {"date": 790000123.25}, "sourceAppName": "Bildbetrachter ✓",
            "reps": [{"itemIndex": 1, "type": "public.png", "data": {"data": "AAEC/w=="}},
                     {"itemIndex": 5000000000, "type": "public.utf8-plain-text",
                      "data": {"data": ""}}],
            "isPinned": false, "contentHash": "abc", "customName": "Ünïcödé"}])";
        QVERIFY(runPlistTool({"write", folder + "/history.plist"}, json));
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(root.path(), clock, scheduler);
        QCOMPARE(store.items().size(), 1);
        const ClipboardItem &item = store.items()[0];
        QCOMPARE(item.id, QUuid(QStringLiteral("0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9")));
        QCOMPARE(item.copiedAt, 790000123.25);
        QCOMPARE(item.sourceAppName, QStringLiteral("Bildbetrachter ✓"));
        QCOMPARE(item.sourceBundleID, std::nullopt);
        QCOMPARE(item.reps.size(), 2);
        QCOMPARE(item.reps[0].data, QByteArray::fromHex("000102ff"));
        QCOMPARE(item.reps[1].itemIndex, 5000000000);
        QVERIFY(item.reps[1].data.isEmpty());
        QCOMPARE(item.customName, QStringLiteral("Ünïcödé"));
    }

    // Every history change is on disk at most one delay after it was made, whatever
    // follows: a burst is written once, and a steady stream of changes spaced closer than
    // the delay is still written every delay (a debounce alone would wait for a pause that
    // never comes, and lose the whole stream in a crash).
    void changesAreOnDiskWithinTheDelay_data() {
        // The row names hold for a delay of one second: ten changes 0.05 s apart take 0.5 s, and
        // forty changes 0.5 s apart take 20 s.
        QTest::addColumn<int>("changes");
        QTest::addColumn<double>("spacing");
        QTest::newRow("a burst of ten within half a delay") << 10 << 0.05;
        QTest::newRow("a copy every half delay for twenty delays") << 40 << 0.5;
    }

    void changesAreOnDiskWithinTheDelay() {
        QFETCH(int, changes);
        QFETCH(double, spacing);
        const double delay = HistoryStore::historySaveDelaySeconds;
        QTemporaryDir root;
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(root.path(), clock, scheduler);
        QSignalSpy saved(&store, &HistoryStore::historySaved);
        const double start = clock.now();
        QList<double> madeAt;
        for (int i = 0; i < changes; ++i) {
            // Noted before the scheduler moves on, so this is the moment from which the change's
            // delay counts.
            madeAt.append(clock.now());
            store.add(clip(QStringLiteral("clip %1").arg(i), clock.now()));
            scheduler.advance(spacing);
            // A write is handed to the worker once per delay; wait for it to land.
            const int writesDue = int((clock.now() - start + 1e-9) / delay);
            // The number due is the elapsed time in whole delays: none after 0.5 s, one after 1 s
            // or 1.5 s. The added 1e-9 keeps a sum of steps that ends just below a whole delay
            // from being rounded down. The wait also runs the event loop.
            QTRY_COMPARE(saved.count(), writesDue);
            const qsizetype onDisk = savedHistory(root.path()).size();
            // Counts the changes that are at least one delay old. After 1 s that is the one made
            // at 0 but not the one made at 0.5 s. Each change adds a clip with its own text, so
            // this can be compared with the number of clips on disk, which may be higher because a
            // write also takes younger changes along.
            const auto old = std::count_if(madeAt.cbegin(), madeAt.cend(), [&](double at) {
                return at <= clock.now() - delay + 1e-9;
            });
            QVERIFY2(onDisk >= old, qPrintable(QStringLiteral("%1 s: %2 of %3 changes on disk")
                                                   .arg(clock.now() - start)
                                                   .arg(onDisk)
                                                   .arg(old)));
        }
        // A burst shorter than the delay has not been written so far; this step makes its save
        // fall due.
        scheduler.advance(delay);
        // One write per delay in which changes were made.
        const int writes = int(std::ceil(changes * spacing / delay - 1e-9));
        // For the burst 0.5 rounds up to 1 write, and for the stream 20 stays 20. Subtracting 1e-9
        // keeps a rounding error from turning that into 21.
        QTRY_COMPARE(saved.count(), writes);
        QCOMPARE(savedHistory(root.path()), store.items());
        // Nothing is left to write: no further write comes later.
        scheduler.advance(60);
        // Advancing the fake clock can only start a write; a stray one would land in real time, so
        // real time has to pass before the count is checked again.
        QTest::qWait(50);
        QCOMPARE(saved.count(), writes);
        if (writes == 1) {
            // The first write of a folder without a history makes history.plist itself.
            QCOMPARE(QDir(*store.directory()).entryList(QDir::Files | QDir::Hidden),
                     QStringList{"history.plist"});
        }
    }

    void saveNowWritesPendingPin() {
        QTemporaryDir root;
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(root.path(), clock, scheduler);
        store.add(clip("a", 1));
        // Settles the added clip first, so that the pin is the only change still waiting.
        store.saveNow();
        store.togglePin(store.items()[0]);
        // Shorter than the save delay, so the save is still pending and saveNow has something to
        // cancel.
        scheduler.advance(0.3);
        QCOMPARE(scheduler.pendingOneShots(), 1);
        store.saveNow();
        const auto written =
            PlistCodec::decodeHistory(FileBytes::read(*store.directory() + "/history.plist"));
        QVERIFY(written);
        QVERIFY(written->at(0).isPinned);
        // The delayed save was cancelled: it does not come back later.
        QCOMPARE(scheduler.pendingOneShots(), 0);
    }

    void togglePinOfDeletedClipSavesNothing() {
        QTemporaryDir root;
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(root.path(), clock, scheduler);
        // This clip was never added. The calls after it use indexes just outside 0 to 4 and a set
        // name of nothing but blanks, all of which have to be ignored.
        store.togglePin(clip("gone", 1));
        store.setSlot(5, clip("x", 1));
        store.setSlot(-1, clip("x", 1));
        store.saveCurrentSlotsAsSet(QStringLiteral("  "));
        QCOMPARE(scheduler.pendingOneShots(), 0);
        scheduler.advance(5);
        // Slots and sets are written without the scheduler, so its count of pending calls says
        // nothing about them; the empty folder does.
        QVERIFY(QDir(*store.directory())
                    .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }

    void slotAndSetChangesAreWrittenAtOnce() {
        QTemporaryDir root;
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(root.path(), clock, scheduler);
        const ClipboardItem item = clip("slot", 1);
        store.setSlot(3, item);
        store.saveCurrentSlotsAsSet(QStringLiteral("Set"));
        const QString folder = *store.directory();
        // The scheduler is never advanced here, so the files can only come from writes that do not
        // wait for the delay. They are read as soon as they exist, so a name may appear only with
        // its full content.
        QTRY_VERIFY(QFileInfo::exists(folder + "/slots.plist"));
        QTRY_VERIFY(QFileInfo::exists(folder + "/slotsets.plist"));
        QCOMPARE(*PlistCodec::decodeSlots(FileBytes::read(folder + "/slots.plist")),
                 QList<StoredSlot>({{3, item}}));
        QCOMPARE(*PlistCodec::decodeSlotSets(FileBytes::read(folder + "/slotsets.plist")),
                 store.slotSets());
        // Setting a slot or saving a set does not change the history, so its file must not be
        // created.
        QVERIFY(!QFileInfo::exists(folder + "/history.plist"));
    }

    void lastOfManyQuickSlotChangesLands() {
        QTemporaryDir root;
        FakeClock clock;
        FakeScheduler scheduler{clock};
        QList<std::optional<ClipboardItem>> finalSlots;
        {
            HistoryStore store(root.path(), clock, scheduler);
            // Each of the five slots is overwritten 40 times, and the last five changes, 195 to
            // 199, end up in slots 0 to 4. An older write landing last would leave smaller
            // numbers.
            for (int i = 0; i < 200; ++i)
                store.setSlot(i % HistoryStore::slotCount, clip(QString::number(i), i));
            // Copied while the store still exists, for comparison with what the next one loads.
            finalSlots = store.slots();
        }
        // The destructor waited for the writes; the newest layout is the one on disk.
        FakeClock laterClock;
        FakeScheduler laterScheduler{laterClock};
        HistoryStore reloaded(root.path(), laterClock, laterScheduler);
        QCOMPARE(reloaded.slots(), finalSlots);
    }

    void destructionKeepsPendingHistoryChange() {
        QTemporaryDir root;
        FakeClock clock;
        FakeScheduler scheduler{clock};
        {
            // Neither saveNow nor the scheduler runs here, so the destructor alone has to write
            // the change that is still waiting for its delay.
            HistoryStore store(root.path(), clock, scheduler);
            store.add(clip("last words", 1));
        }
        HistoryStore reloaded(root.path(), clock, scheduler);
        QCOMPARE(reloaded.items().size(), 1);
    }

    void failedWriteKeepsPreviousContent() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.plist"));
        QVERIFY(StoreFiles::writeAtomically(
            path, [](const StoreFiles::Sink &sink) { return sink("old", 3); }));
        // The sink takes the seven bytes first and only then does the callback report failure, so
        // the write is abandoned with new content already passed on, not before it began.
        QVERIFY(!StoreFiles::writeAtomically(
            path, [](const StoreFiles::Sink &sink) { return sink("partial", 7) && false; }));
        QCOMPARE(FileBytes::read(path), QByteArray("old"));
        // With hidden files listed as well, a leftover temporary file from the abandoned write
        // would show up.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"history.plist"});
        QCOMPARE(modeOf(path), 0600);
    }
};

// Sets up an application object without a display, whose event loop the QTRY checks need. The moc
// file is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestStoreFiles)
#include "tst_storefiles.moc"
