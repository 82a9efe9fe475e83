#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeScheduler.h"
#include "store/HistorySaver.h"
#include "store/HistoryStore.h"
#include "store/HistoryWriter.h"
#include "store/StoreFiles.h"
#include "store/journal/HistoryChange.h"
#include "store/journal/JournalFraming.h"
#include "store/plist/PlistCodec.h"
#include "support/FileBytes.h"
#include "support/RandomBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

ClipboardItem textClip(const QString &text, double copiedAt = 700000000) {
    return ClipboardItem::make({{0, QStringLiteral("public.utf8-plain-text"), text.toUtf8()}},
                               copiedAt, QStringLiteral("Editor"));
}

ClipboardItem imageClip(qsizetype size, quint32 seed) {
    return ClipboardItem::make({{0, QStringLiteral("public.png"), randomBytes(size, seed)},
                                {0, QStringLiteral("public.utf8-plain-text"), "caption"}},
                               700000500.0 + seed, QStringLiteral("Viewer"));
}

int modeOf(const QString &path) {
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

ino_t inodeOf(const QString &path) {
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// A data folder and a store over it, with time run by hand; the history as a later start
// would load it.
class Folder {
public:
    Folder()
        : m_store(std::make_unique<HistoryStore>(m_root.path(), m_clock, m_scheduler))
        , m_saved(std::make_unique<QSignalSpy>(m_store.get(), &HistoryStore::historySaved)) {}

    HistoryStore &store() { return *m_store; }
    FakeClock &clock() { return m_clock; }
    FakeScheduler &scheduler() { return m_scheduler; }
    QString root() const { return m_root.path(); }
    QString folder() const { return QDir(root()).filePath(StoreFiles::folderName); }
    QString history() const { return QDir(folder()).filePath(StoreFiles::historyName); }
    QString journal() const { return QDir(folder()).filePath(StoreFiles::journalName); }
    QStringList setAside() const {
        return QDir(folder()).entryList({StoreFiles::journalName + QStringLiteral(".unreadable-*")},
                                        QDir::Files | QDir::System);
    }

    // Runs time on to the write of the changes made so far and waits until it landed.
    bool write() {
        const int before = m_saved->count();
        m_scheduler.advance(HistorySaver::delaySeconds);
        return QTest::qWaitFor([&] { return m_saved->count() > before; }, 5000);
    }

    // The store as a later start makes it, in place of this one.
    void restart() {
        m_saved.reset();
        m_store.reset();
        m_store = std::make_unique<HistoryStore>(m_root.path(), m_clock, m_scheduler);
        m_saved = std::make_unique<QSignalSpy>(m_store.get(), &HistoryStore::historySaved);
    }

    QList<ClipboardItem> loaded() const {
        FakeClock clock;
        FakeScheduler scheduler{clock};
        return HistoryStore(m_root.path(), clock, scheduler).items();
    }

private:
    QTemporaryDir m_root;
    FakeClock m_clock;
    FakeScheduler m_scheduler{m_clock};
    std::unique_ptr<HistoryStore> m_store;
    std::unique_ptr<QSignalSpy> m_saved;
};

// Offsets of the records of a journal file (the first is the one naming history.plist).
QList<qint64> recordStarts(const QByteArray &journal) {
    QList<qint64> starts;
    for (qint64 at = 0; at + JournalFraming::headerSize <= journal.size();) {
        starts.append(at);
        at += JournalFraming::headerSize + qFromBigEndian<quint32>(journal.constData() + at);
    }
    return starts;
}

enum class Change {
    added,
    movedToTop,
    pinned,
    named,
    nameCleared,
    deleted,
    clearedUnpinned,
    clearedAll,
    trimmed
};

void make(HistoryStore &store, Change change) {
    switch (change) {
    case Change::added:
        store.add(textClip(QStringLiteral("new")));
        break;
    case Change::movedToTop:
        store.add(textClip(QStringLiteral("clip 2"), 800000000));
        break;
    case Change::pinned:
        store.togglePin(store.items()[1]);
        break;
    case Change::named:
        store.setName(QStringLiteral("Named"), store.items()[2].id);
        break;
    case Change::nameCleared:
        store.setName(std::nullopt, store.items()[0].id);
        break;
    case Change::deleted:
        store.remove(store.items()[1]);
        break;
    case Change::clearedUnpinned:
        store.clearUnpinned();
        break;
    case Change::clearedAll:
        store.clearAll();
        break;
    case Change::trimmed:
        for (int i = 0; i < 3; ++i)
            store.add(textClip(QStringLiteral("more %1").arg(i)));
        break;
    }
}

// Four clips on disk in history.plist, the first pinned and named.
void prepare(Folder &folder) {
    for (int i = 3; i >= 0; --i)
        folder.store().add(textClip(QStringLiteral("clip %1").arg(i), 700000000 + i));
    folder.store().togglePin(folder.store().items()[0]);
    folder.store().setName(QStringLiteral("First"), folder.store().items()[0].id);
    folder.store().saveNow();
}

} // namespace

Q_DECLARE_METATYPE(Change)

// The history's change journal: each change is appended beside history.plist and replayed
// onto it at the next start; history.plist itself is rewritten only now and then.
class TestHistoryJournal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void everyChangeIsAppendedAndReplayed_data() {
        QTest::addColumn<Change>("change");
        QTest::newRow("a new clip") << Change::added;
        QTest::newRow("a clip copied again") << Change::movedToTop;
        QTest::newRow("a pin") << Change::pinned;
        QTest::newRow("a name") << Change::named;
        QTest::newRow("a name cleared") << Change::nameCleared;
        QTest::newRow("a deletion") << Change::deleted;
        QTest::newRow("the unpinned cleared") << Change::clearedUnpinned;
        QTest::newRow("everything cleared") << Change::clearedAll;
        QTest::newRow("clips trimmed") << Change::trimmed;
    }

    void everyChangeIsAppendedAndReplayed() {
        QFETCH(Change, change);
        Folder folder;
        prepare(folder);
        const QByteArray history = FileBytes::read(folder.history());
        QVERIFY(!QFileInfo::exists(folder.journal()));

        if (change == Change::trimmed) {
            for (int i = 0; i < HistoryStore::maxUnpinnedItems; ++i)
                folder.store().add(textClip(QStringLiteral("filler %1").arg(i)));
        }
        make(folder.store(), change);
        QVERIFY(folder.write());

        // history.plist is left as it was: the change went to the journal only.
        QCOMPARE(FileBytes::read(folder.history()), history);
        QVERIFY(QFileInfo::exists(folder.journal()));
        QCOMPARE(modeOf(folder.journal()), 0600);
        QCOMPARE(folder.loaded(), folder.store().items());
    }

    // A start that found history.plist and no journal: its first change goes to a new journal
    // that names that history.plist, so the next start replays it.
    void aStartWithoutAJournalAppendsToTheHistoryItFound() {
        Folder folder;
        prepare(folder);
        folder.restart();
        QVERIFY(!QFileInfo::exists(folder.journal()));
        const QByteArray history = FileBytes::read(folder.history());

        folder.store().add(textClip(QStringLiteral("after the start")));
        QVERIFY(folder.write());
        QCOMPARE(FileBytes::read(folder.history()), history);
        QVERIFY(QFileInfo::exists(folder.journal()));
        QCOMPARE(folder.loaded(), folder.store().items());
        QCOMPARE(folder.loaded().first().plainText(),
                 std::optional<QString>(u"after the start"_qs));
        QVERIFY(folder.setAside().isEmpty());
    }

    // Applying a change again, or to a list that already shows it (a journal replayed over
    // a history.plist that holds its changes), gives the same list.
    void changesApplyOnce_data() {
        QTest::addColumn<QList<HistoryChange>>("changes");
        const ClipboardItem a = textClip(QStringLiteral("a"), 1);
        const ClipboardItem b = textClip(QStringLiteral("b"), 2);
        QTest::newRow("added") << QList{HistoryChange::added(a), HistoryChange::added(b)};
        QTest::newRow("moved to the top") << QList{HistoryChange::added(a), HistoryChange::added(b),
                                                   HistoryChange::movedToTop(a.id, 9)};
        QTest::newRow("pinned and unpinned")
            << QList{HistoryChange::added(a), HistoryChange::pinned(a.id, true),
                     HistoryChange::pinned(a.id, false), HistoryChange::pinned(a.id, true)};
        QTest::newRow("named") << QList{HistoryChange::added(a),
                                        HistoryChange::named(a.id, QStringLiteral("n")),
                                        HistoryChange::named(a.id, std::nullopt)};
        QTest::newRow("removed") << QList{HistoryChange::added(a), HistoryChange::added(b),
                                          HistoryChange::removed({a.id})};
        QTest::newRow("removed, then added again") << QList{
            HistoryChange::added(a), HistoryChange::removed({a.id}), HistoryChange::added(a)};
    }

    void changesApplyOnce() {
        QFETCH(QList<HistoryChange>, changes);
        const QList<ClipboardItem> base{textClip(QStringLiteral("base"))};
        QList<ClipboardItem> once = base;
        for (const HistoryChange &change : changes)
            change.applyTo(once);

        QList<ClipboardItem> twice = base;
        for (const HistoryChange &change : changes) {
            change.applyTo(twice);
            change.applyTo(twice);
        }
        QCOMPARE(twice, once);

        QList<ClipboardItem> again = once;
        for (const HistoryChange &change : changes)
            change.applyTo(again);
        QCOMPARE(again, once);
    }

    // A kill in the middle of an append leaves the last record cut short: the start uses
    // everything before it, and the next append goes where the torn record began.
    void aTornLastRecordIsLeftOut_data() {
        QTest::addColumn<int>("kept");
        QTest::newRow("a byte of its length") << 1;
        QTest::newRow("its length and checksum") << int(JournalFraming::headerSize);
        QTest::newRow("half of it") << -2;
        QTest::newRow("all but its last byte") << -1;
    }

    void aTornLastRecordIsLeftOut() {
        QFETCH(int, kept);
        Folder folder;
        prepare(folder);
        folder.store().add(textClip(QStringLiteral("kept")));
        QVERIFY(folder.write());
        const QList<ClipboardItem> beforeTheLast = folder.store().items();
        folder.store().add(imageClip(20000, 1));
        QVERIFY(folder.write());

        const QByteArray journal = FileBytes::read(folder.journal());
        const qint64 last = recordStarts(journal).last();
        const qint64 lastSize = journal.size() - last;
        const qint64 keep = kept == -1 ? lastSize - 1 : kept == -2 ? lastSize / 2 : kept;
        QVERIFY(QFile::resize(folder.journal(), last + keep));

        folder.restart();
        QCOMPARE(folder.store().items(), beforeTheLast);
        QVERIFY(folder.setAside().isEmpty());

        folder.store().add(textClip(QStringLiteral("after the crash")));
        QVERIFY(folder.write());
        QCOMPARE(folder.loaded(), folder.store().items());
        QCOMPARE(FileBytes::read(folder.journal()).left(last), journal.left(last));
        QVERIFY(folder.setAside().isEmpty());
    }

    // A journal is only ever replayed onto the history.plist it names. Beside any other
    // file, or unreadable from its first record on, it is set aside untouched and the
    // history is history.plist alone.
    void aJournalOfAnotherHistoryIsSetAside_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("history.plist replaced by another") << "replaced";
        QTest::newRow("the first record damaged") << "header";
        QTest::newRow("not a journal at all") << "garbage";
    }

    void aJournalOfAnotherHistoryIsSetAside() {
        QFETCH(QString, what);
        Folder folder;
        prepare(folder);
        folder.store().add(textClip(QStringLiteral("journalled")));
        QVERIFY(folder.write());
        QList<ClipboardItem> history =
            PlistCodec::decodeHistory(FileBytes::read(folder.history())).value();
        QByteArray journal = FileBytes::read(folder.journal());
        if (what == "replaced") {
            history.removeLast();
            QVERIFY(FileBytes::write(folder.history(), PlistCodec::encodeHistory(history).bytes()));
        } else if (what == "header") {
            journal[JournalFraming::headerSize + 20] =
                char(~journal[JournalFraming::headerSize + 20]);
            QVERIFY(FileBytes::write(folder.journal(), journal));
        } else {
            journal = randomBytes(journal.size(), 3);
            QVERIFY(FileBytes::write(folder.journal(), journal));
        }
        folder.restart();
        QCOMPARE(folder.store().items(), history);
        QVERIFY(!QFileInfo::exists(folder.journal()));
        const QStringList aside = folder.setAside();
        QCOMPARE(aside.size(), 1);
        QCOMPARE(FileBytes::read(QDir(folder.folder()).filePath(aside[0])), journal);
    }

    // A record damaged in the middle (not a torn end): what came before it is kept, the
    // journal is set aside, and the next save writes a history.plist of its own.
    void aDamagedRecordKeepsWhatCameBefore() {
        Folder folder;
        prepare(folder);
        folder.store().add(textClip(QStringLiteral("first")));
        QVERIFY(folder.write());
        const QList<ClipboardItem> upToTheFirst = folder.store().items();
        folder.store().add(textClip(QStringLiteral("second")));
        QVERIFY(folder.write());
        folder.store().add(textClip(QStringLiteral("third")));
        QVERIFY(folder.write());
        QByteArray journal = FileBytes::read(folder.journal());
        const QList<qint64> starts = recordStarts(journal);
        QCOMPARE(starts.size(), 4);
        journal[starts[2] + JournalFraming::headerSize + 10] ^= 0x20;
        QVERIFY(FileBytes::write(folder.journal(), journal));

        folder.restart();
        QCOMPARE(folder.store().items(), upToTheFirst);
        QCOMPARE(folder.setAside().size(), 1);
        folder.store().add(textClip(QStringLiteral("fourth")));
        QVERIFY(folder.write());
        QCOMPARE(folder.loaded(), folder.store().items());
        // Written into a new history.plist: no journal could carry the kept records.
        QVERIFY(!QFileInfo::exists(folder.journal()));
    }

    // A restart after many image copies does not read their payloads: they stay in the
    // journal and are read when needed, as history.plist's are.
    void largePayloadsStayInTheJournal() {
        Folder folder;
        prepare(folder);
        const ClipboardItem image = imageClip(300 * 1024, 2);
        folder.store().add(image);
        QVERIFY(folder.write());
        // Once in the journal, the capture's bytes leave memory.
        QVERIFY(!folder.store().items()[0].reps[0].data.isInMemory());
        folder.restart();
        const ClipboardItem &loaded = folder.store().items()[0];
        QVERIFY(!loaded.reps[0].data.isInMemory());
        QVERIFY(loaded.reps[1].data.isInMemory());
        QCOMPARE(loaded, image);
        QCOMPARE(ClipboardItem::hash(loaded.reps), image.contentHash);

        // A compaction streams them from the journal into history.plist.
        QVERIFY(!folder.store().saveNow());
        QVERIFY(!QFileInfo::exists(folder.journal()));
        QCOMPARE(PlistCodec::decodeHistory(FileBytes::read(folder.history()))->first(), image);
    }

    // history.plist is rewritten once the journal outgrows half of it or 4 MiB, whichever
    // is larger; before that, changes only grow the journal.
    void theJournalIsCompactedWhenItOutgrowsTheHistory_data() {
        QTest::addColumn<int>("historyMiB");
        QTest::newRow("a small history: at 4 MiB") << 0;
        QTest::newRow("a 12 MiB history: at half of it") << 12;
    }

    void theJournalIsCompactedWhenItOutgrowsTheHistory() {
        QFETCH(int, historyMiB);
        Folder folder;
        prepare(folder);
        for (int i = 0; i < historyMiB; ++i)
            folder.store().add(imageClip(1024 * 1024, quint32(100 + i)));
        folder.store().saveNow();
        const qint64 historyBytes = QFileInfo(folder.history()).size();
        const qint64 threshold = std::max(historyBytes / 2, HistoryWriter::journalFloorBytes);
        const ino_t compactedAt = inodeOf(folder.history());

        for (int i = 0;; ++i) {
            const qint64 journalBytes = QFileInfo(folder.journal()).size();
            folder.store().add(imageClip(512 * 1024, quint32(i)));
            QVERIFY(folder.write());
            if (journalBytes > threshold)
                break;
            QCOMPARE(inodeOf(folder.history()), compactedAt);
            QVERIFY(i < 100);
        }
        // The write after the journal passed the mark rewrote history.plist instead.
        QVERIFY(inodeOf(folder.history()) != compactedAt);
        QVERIFY(!QFileInfo::exists(folder.journal()));
        QCOMPARE(PlistCodec::decodeHistory(FileBytes::read(folder.history())),
                 std::optional(folder.store().items()));
    }

    // After five minutes without a change a journal that holds anything is compacted into
    // a small history; an empty one leaves history.plist alone.
    void idleTimeCompactsAJournalThatHoldsChanges() {
        Folder folder;
        prepare(folder);
        const ino_t compactedAt = inodeOf(folder.history());
        folder.store().togglePin(folder.store().items()[1]);
        QVERIFY(folder.write());
        QSignalSpy saved(&folder.store(), &HistoryStore::historySaved);
        folder.scheduler().advance(HistorySaver::idleSeconds - 2 * HistorySaver::delaySeconds);
        QTest::qWait(50);
        QCOMPARE(saved.count(), 0);
        QVERIFY(QFileInfo::exists(folder.journal()));

        folder.scheduler().advance(2 * HistorySaver::delaySeconds);
        QTRY_COMPARE(saved.count(), 1);
        QVERIFY(!QFileInfo::exists(folder.journal()));
        const ino_t idleCompaction = inodeOf(folder.history());
        QVERIFY(idleCompaction != compactedAt);
        QCOMPARE(PlistCodec::decodeHistory(FileBytes::read(folder.history())),
                 std::optional(folder.store().items()));

        // Nothing new: neither the idle time nor the quit rewrites it.
        folder.scheduler().advance(2 * HistorySaver::idleSeconds);
        QTest::qWait(50);
        QCOMPARE(saved.count(), 1);
        QVERIFY(!folder.store().saveNow());
        QCOMPARE(inodeOf(folder.history()), idleCompaction);
    }

    // A history too large to rewrite cheaply is compacted at the idle time only once the
    // journal holds an eighth of it: a user copying every few minutes must not have the
    // whole history rewritten after every copy. The quit still brings it up to date.
    void idleTimeLeavesALargeHistoryAloneForAFewChanges() {
        Folder folder;
        prepare(folder);
        for (int i = 0; i < 12; ++i)
            folder.store().add(imageClip(1024 * 1024, quint32(100 + i)));
        folder.store().saveNow();
        const qint64 historyBytes = QFileInfo(folder.history()).size();
        const ino_t compactedAt = inodeOf(folder.history());

        for (int round = 0; round < 3; ++round) {
            folder.store().add(textClip(QStringLiteral("copy %1").arg(round)));
            QVERIFY(folder.write());
            folder.scheduler().advance(2 * HistorySaver::idleSeconds);
            QTest::qWait(50);
            QCOMPARE(inodeOf(folder.history()), compactedAt);
        }
        QVERIFY(QFileInfo::exists(folder.journal()));

        for (quint32 i = 0;
             QFileInfo(folder.journal()).size() < historyBytes / HistoryWriter::idleCompactionShare;
             ++i) {
            QVERIFY(i < 10);
            folder.store().add(imageClip(512 * 1024, i));
            QVERIFY(folder.write());
        }
        QCOMPARE(inodeOf(folder.history()), compactedAt);
        folder.scheduler().advance(HistorySaver::idleSeconds);
        QTRY_VERIFY(!QFileInfo::exists(folder.journal()));
        QVERIFY(inodeOf(folder.history()) != compactedAt);
        QCOMPARE(PlistCodec::decodeHistory(FileBytes::read(folder.history())),
                 std::optional(folder.store().items()));
    }

    // The disk fills up (here: the process may not make files larger) while a change is
    // appended: the change stays in memory, the failure is told once, and the next save
    // writes it with what came after.
    void aFullDiskWhileAppendingKeepsTheChange() {
        Folder folder;
        prepare(folder);
        folder.store().add(textClip(QStringLiteral("appended")));
        QVERIFY(folder.write());
        QSignalSpy failing(&folder.store(), &HistoryStore::saveFailing);
        QSignalSpy recovered(&folder.store(), &HistoryStore::saveRecovered);
        QSignalSpy saved(&folder.store(), &HistoryStore::historySaved);

        struct rlimit previous;
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &previous) == 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit tight = previous;
        tight.rlim_cur = rlim_t(QFileInfo(folder.journal()).size() + 100);
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &tight) == 0);
        const qint64 journalBefore = QFileInfo(folder.journal()).size();
        folder.store().add(imageClip(64 * 1024, 7));
        folder.scheduler().advance(HistorySaver::delaySeconds);
        QTRY_COMPARE(failing.count(), 1);
        folder.store().add(textClip(QStringLiteral("while full")));
        folder.scheduler().advance(HistorySaver::delaySeconds);
        QTest::qWait(100);
        QCOMPARE(failing.count(), 1);
        // What was written of the failed append was taken back.
        QCOMPARE(QFileInfo(folder.journal()).size(), journalBefore);
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &previous) == 0);
        std::signal(SIGXFSZ, previousHandler);
        QCOMPARE(saved.count(), 0);

        folder.store().add(textClip(QStringLiteral("space again")));
        QVERIFY(folder.write());
        QCOMPARE(recovered.count(), 1);
        QCOMPARE(folder.loaded(), folder.store().items());
        QCOMPARE(folder.store().items().size(), 8);
    }

    // A journal that is not a regular file (a FIFO) is set aside without waiting for it.
    void aJournalThatIsNoFileIsSetAside() {
        Folder folder;
        prepare(folder);
        QVERIFY(::mkfifo(QFile::encodeName(folder.journal()).constData(), 0600) == 0);
        const QList<ClipboardItem> history = folder.store().items();
        folder.restart();
        QCOMPARE(folder.store().items(), history);
        QCOMPARE(folder.setAside().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestHistoryJournal)
#include "tst_historyjournal.moc"
