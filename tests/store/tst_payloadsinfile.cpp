#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeScheduler.h"
#include "store/HistoryStore.h"
#include "store/StoreFiles.h"
#include "store/plist/BinaryPlistFile.h"
#include "store/plist/PlistCodec.h"
#include "support/FileBytes.h"
#include "support/RandomBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString fixtures = QStringLiteral(STASHWELL_TEST_DATA "/store");

bool isLarge(const Representation &rep) {
    return rep.data.size() >= BinaryPlistFile::inMemoryBelow;
}

// Three clips: an image and a long text whose payloads stay in the file, and a short
// text small enough to be read at once.
QList<ClipboardItem> history() {
    return {
        ClipboardItem::make({{0, QStringLiteral("public.png"), randomBytes(300 * 1024, 1)},
                             {0, QStringLiteral("public.utf8-plain-text"), "photo"}},
                            700000000.5, QStringLiteral("Viewer")),
        ClipboardItem::make(
            {{0, QStringLiteral("public.utf8-plain-text"), QByteArray(70 * 1024, 'w')}},
            700000001.25),
        ClipboardItem::make({{0, QStringLiteral("public.utf8-plain-text"), "short"}}, 700000002.0,
                            QStringLiteral("Editor"), QStringLiteral("editor")),
    };
}

// A data folder whose history file holds `items`, written by the store's own writer
// from memory.
class DataFolder {
public:
    explicit DataFolder(const QList<ClipboardItem> &items) {
        QDir().mkpath(folder());
        FileBytes::write(historyPath(), PlistCodec::encodeHistory(items).bytes());
    }
    QString root() const { return m_root.path(); }
    QString folder() const { return QDir(root()).filePath(StoreFiles::folderName); }
    QString historyPath() const { return QDir(folder()).filePath(StoreFiles::historyName); }

private:
    QTemporaryDir m_root;
};

} // namespace

// The history's large payloads stay in history.plist until something needs them: they
// are read from the open file when armed, inspected or hashed, streamed from the old
// file into the new one when saving, and read from the new file after a save. A file
// changed behind the program's back makes payloads unreadable, never the program crash.
class TestPayloadsInFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void loadingLeavesLargePayloadsInTheFile() {
        const QList<ClipboardItem> items = history();
        DataFolder data(items);
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(data.root(), clock, scheduler);
        QCOMPARE(store.items().size(), 3);
        for (const ClipboardItem &item : store.items()) {
            for (const Representation &rep : item.reps)
                QCOMPARE(rep.data.isInMemory(), !isLarge(rep));
        }
        // Read on demand, byte for byte, and hashed from the file to the stored hash.
        QCOMPARE(store.items(), items);
        for (const ClipboardItem &item : store.items())
            QCOMPARE(ClipboardItem::hash(item.reps), item.contentHash);
        QCOMPARE(store.items()[1].previewText(), QString(240, u'w'));
    }

    // The file written from payloads still in the old file is the one the writer makes
    // from memory, byte for byte: the format does not depend on where the bytes were.
    void aSaveStreamsFromTheOldFileUnchanged() {
        QList<ClipboardItem> items = history();
        DataFolder data(items);
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(data.root(), clock, scheduler);
        store.togglePin(store.items()[1]);
        store.setName(QStringLiteral("Wide"), store.items()[0].id);
        store.saveNow();
        items[1].isPinned = true;
        items[0].customName = QStringLiteral("Wide");
        QCOMPARE(FileBytes::read(data.historyPath()), PlistCodec::encodeHistory(items).bytes());
    }

    void savedFixturesMatchTheWriterFromMemory_data() {
        QTest::addColumn<QString>("fixture");
        for (const QString &name :
             {QStringLiteral("history-three-clips.plist"),
              QStringLiteral("history-optional-keys-absent.plist"),
              QStringLiteral("history-unknown-keys.plist"),
              QStringLiteral("history-one-clip-referenced-20000-times.plist")})
            QTest::newRow(qPrintable(name)) << name;
    }

    void savedFixturesMatchTheWriterFromMemory() {
        QFETCH(QString, fixture);
        const QByteArray bytes = FileBytes::read(QDir(fixtures).filePath(fixture));
        const auto decoded = PlistCodec::decodeHistory(bytes);
        QVERIFY(decoded);
        DataFolder data({});
        QVERIFY(FileBytes::write(data.historyPath(), bytes));
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(data.root(), clock, scheduler);
        QCOMPARE(store.items(), *decoded);
        // A change and its undoing: the list is the loaded one, but no longer the file's.
        store.togglePin(store.items().first());
        store.togglePin(store.items().first());
        store.saveNow();
        QCOMPARE(FileBytes::read(data.historyPath()), PlistCodec::encodeHistory(*decoded).bytes());
    }

    // The loaded file stays reachable under a second name, so the test can cut it short
    // after the store replaced it: payloads that still read from it would break.
    void afterASaveTheNewFileIsTheSource_data() {
        QTest::addColumn<bool>("saveFirst");
        QTest::newRow("saved: payloads read the new file") << true;
        QTest::newRow("not saved: payloads read the loaded file") << false;
    }

    void afterASaveTheNewFileIsTheSource() {
        QFETCH(bool, saveFirst);
        const QList<ClipboardItem> items = history();
        DataFolder data(items);
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(data.root(), clock, scheduler);
        const QString loaded = QDir(data.folder()).filePath(QStringLiteral("loaded.plist"));
        QVERIFY(::link(QFile::encodeName(data.historyPath()).constData(),
                       QFile::encodeName(loaded).constData()) == 0);
        if (saveFirst) {
            store.setName(QStringLiteral("saved"), store.items()[2].id);
            store.setName(std::nullopt, store.items()[2].id);
            store.saveNow();
        }
        QVERIFY(QFile::resize(loaded, 0));
        for (qsizetype i = 0; i < items.size(); ++i) {
            for (qsizetype r = 0; r < items[i].reps.size(); ++r) {
                const Representation &rep = store.items()[i].reps[r];
                const bool readable = saveFirst || !isLarge(rep);
                QCOMPARE(rep.data.load().has_value(), readable);
                if (readable)
                    QCOMPARE(rep.data, items[i].reps[r].data);
            }
        }
    }

    // A capture is held in memory until the history is saved; then it is read from the
    // file like everything loaded, and its memory is let go. Small payloads stay.
    void capturedPayloadsLeaveMemoryWhenSaved() {
        DataFolder data({});
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(data.root(), clock, scheduler);
        const QByteArray image = randomBytes(512 * 1024, 9);
        store.add(ClipboardItem::make({{0, QStringLiteral("public.png"), image},
                                       {0, QStringLiteral("public.utf8-plain-text"), "tiny"}},
                                      1.0));
        const ClipboardItem heldByAView = store.items()[0];
        QVERIFY(heldByAView.reps[0].data.isInMemory());
        store.saveNow();
        QVERIFY(!heldByAView.reps[0].data.isInMemory());
        QVERIFY(heldByAView.reps[1].data.isInMemory());
        QCOMPARE(heldByAView.reps[0].data.load(), std::optional<QByteArray>(image));
    }

    // Someone else cuts history.plist short while the program runs. The clips keep their
    // records; those whose bytes are gone cannot be read (arming reports it), and the
    // next save writes every clip that can still be written instead of failing forever.
    void aFileCutShortBehindOurBack() {
        const QList<ClipboardItem> items = history();
        DataFolder data(items);
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(data.root(), clock, scheduler);
        QVERIFY(QFile::resize(data.historyPath(), 1000));

        QCOMPARE(store.items().size(), 3);
        for (qsizetype i = 0; i < items.size(); ++i)
            QCOMPARE(store.items()[i].id, items[i].id);
        QCOMPARE(store.items()[0].reps[0].data.load(), std::nullopt);
        QCOMPARE(store.items()[1].reps[0].data.load(), std::nullopt);
        QCOMPARE(store.items()[2].reps[0].data.load(), std::optional<QByteArray>("short"));
        QCOMPARE(store.items()[0].totalBytes(), items[0].totalBytes());

        store.saveNow();
        const auto saved = PlistCodec::decodeHistory(FileBytes::read(data.historyPath()));
        QVERIFY(saved);
        QCOMPARE(*saved, QList<ClipboardItem>{items[2]});
        QCOMPARE(store.items().size(), 3); // still listed while the program runs
    }

    // Someone rewrites history.plist in place while the program runs: another history
    // copied over it, or bytes of the same size. Its payloads are no longer the clips':
    // they read as gone (arming says so) rather than as the other file's bytes, and the
    // next save writes only clips whose bytes are their own.
    void aFileRewrittenInPlaceBehindOurBack_data() {
        QTest::addColumn<bool>("sameSize");
        QTest::newRow("another history copied over it") << false;
        QTest::newRow("random bytes of the same size") << true;
    }

    void aFileRewrittenInPlaceBehindOurBack() {
        QFETCH(bool, sameSize);
        const QList<ClipboardItem> items = history();
        DataFolder data(items);
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(data.root(), clock, scheduler);
        const qint64 size = QFileInfo(data.historyPath()).size();
        QList<ClipboardItem> other = history();
        for (ClipboardItem &item : other)
            item = ClipboardItem::make(
                {{0, QStringLiteral("public.png"), randomBytes(item.totalBytes() + 999, 77)}},
                800000000.0);
        const QByteArray replacement =
            sameSize ? randomBytes(size, 5) : PlistCodec::encodeHistory(other).bytes();
        // In place: the same file (inode), other bytes.
        QVERIFY(FileBytes::write(data.historyPath(), replacement));

        QCOMPARE(store.items().size(), 3);
        QCOMPARE(store.items()[0].reps[0].data.load(), std::nullopt);
        QCOMPARE(store.items()[1].reps[0].data.load(), std::nullopt);
        QCOMPARE(store.items()[2].reps[0].data.load(), std::optional<QByteArray>("short"));

        store.saveNow();
        const auto saved = PlistCodec::decodeHistory(FileBytes::read(data.historyPath()));
        QVERIFY(saved);
        QCOMPARE(*saved, QList<ClipboardItem>{items[2]});
        FakeClock laterClock;
        FakeScheduler laterScheduler{laterClock};
        HistoryStore restarted(data.root(), laterClock, laterScheduler);
        QCOMPARE(restarted.items(), QList<ClipboardItem>{items[2]});
    }

    // A rewrite the file's identity does not show (a payload's bytes changed and the
    // modification time set back): the compaction hashes what it copies from the file, and
    // a clip whose bytes no longer give its content hash is not written as if it were sound.
    void aCompactionCopiesOnlyClipsWhoseBytesStillMatch() {
        const QList<ClipboardItem> items = history();
        DataFolder data(items);
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(data.root(), clock, scheduler);
        struct stat before;
        QVERIFY(::stat(QFile::encodeName(data.historyPath()).constData(), &before) == 0);
        const QByteArray original = FileBytes::read(data.historyPath());
        QByteArray altered = original;
        const qsizetype inTheImage = original.indexOf(items[0].reps[0].data.prefix(64).value());
        QVERIFY(inTheImage > 0);
        altered[inTheImage + 1000] = char(~altered[inTheImage + 1000]);
        QVERIFY(FileBytes::write(data.historyPath(), altered));
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(data.historyPath()).constData(), times,
                            0) == 0);

        store.togglePin(store.items()[2]);
        store.saveNow();
        const auto saved = PlistCodec::decodeHistory(FileBytes::read(data.historyPath()));
        QVERIFY(saved);
        QCOMPARE(saved->size(), 2);
        QCOMPARE(saved->at(0).id, items[1].id);
        QCOMPARE(saved->at(1).id, items[2].id);
        for (const ClipboardItem &item : *saved)
            QCOMPARE(ClipboardItem::hash(item.reps), item.contentHash);
    }
};

QTEST_GUILESS_MAIN(TestPayloadsInFile)
#include "tst_payloadsinfile.moc"
