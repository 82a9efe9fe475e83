/*
 * Exercises the choice, checking and start-up cleaning of the data folder against real files in
 * temporary directories. Table-driven tests pair a _data method, which fills the rows, with a
 * method of the same name that runs once per row. Most lay out the folder first and then construct
 * a HistoryStore, because the constructor is what tightens the mode, sweeps leftovers and sets odd
 * files aside; others call DataFolder or StoreFiles directly. The FIFO tests run a helper thread
 * beside the code under test, started before the call that might block and stopped right after it.
 */
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeScheduler.h"
#include "store/DataFolder.h"
#include "store/HistoryStore.h"
#include "store/StoreFiles.h"
#include "support/FileBytes.h"
#include "support/OtherUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The time and source are fixed, so clips built here differ in content only by their text.
ClipboardItem clip(const QString &text) {
    return ClipboardItem::make({{0, QStringLiteral("public.utf8-plain-text"), text.toUtf8()}},
                               700000000, QStringLiteral("Editor"),
                               QStringLiteral("editor.desktop"));
}

// Uses lstat, so a link reports its own mode and not its target's. The mask keeps the set-id and
// sticky bits beside the nine permission bits, so a stray one shows up in a comparison. A failed
// lookup gives -1, which no real mode equals.
int modeOf(const QString &path) {
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// Opens the FIFO's writing end if the store is still stuck opening it after a long
// while, so that a store that waits for a writer shows up as a failure, not a hang.
class FifoRescue {
public:
    // The thread starts inside the initialiser list and uses the other members at once. The path
    // is encoded into the capture on the calling thread, so the new thread does not depend on the
    // caller's string.
    explicit FifoRescue(const QString &path)
        : m_thread([this, native = QFile::encodeName(path)] {
            std::unique_lock lock(m_mutex);
            // The predicate is checked before sleeping, so a finish() that ran before this thread
            // got here still ends it at once. The wait gives true when m_done was set within 20
            // seconds and false when the time ran out.
            if (m_stop.wait_for(lock, std::chrono::seconds(20), [this] { return m_done; }))
                return;
            m_rescued = true;
            // Opening the writing end releases a reader blocked in its own open, and closing it
            // straight away gives that reader an end of file instead of a second wait.
            const int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }) {}

    // Whether the rescue had to open the writing end.
    bool finish() {
        {
            // The flag changes under the mutex the waiter holds while testing it, so the
            // notification cannot fall between its test and its sleep.
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_stop.notify_one();
        // Joining comes before reading the result, so the thread has settled it by then. It is
        // also required before destruction, since destroying a joinable std::thread terminates the
        // program. Call finish() exactly once, with no early return between construction and that
        // call; a second join would throw.
        m_thread.join();
        return m_rescued;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_done = false;
    std::atomic<bool> m_rescued = false;
    // Must stay the last member: members are initialised in declaration order, and the thread uses
    // the mutex, the condition variable and both flags as soon as it starts.
    std::thread m_thread;
};

// What is at the data folder's place, and what a link there leads into.
enum class Place {
    Nothing,
    OwnFolder,
    OwnFolderOpenToAll,
    OtherUsersFolder,
    File,
    LinkToOwnFolderInPrivateFolder,
    LinkToOwnFolderInFolderWritableByAll,
    LinkToOwnFolderInStickySharedFolder,
    LinkToOwnFolderInFolderOfOtherGroup,
    LinkToOtherUsersFolder,
    LinkToNothingInPrivateFolder,
    LinkToNothingInSharedFolder,
};

// These places are set up with chown to a foreign user or group id, which an ordinary user may not
// do.
bool needsRoot(Place place) {
    return place == Place::OtherUsersFolder ||
           place == Place::LinkToOwnFolderInFolderOfOtherGroup ||
           place == Place::LinkToOtherUsersFolder;
}

} // namespace

// Stands outside the unnamed namespace because the macro specialises a Qt template. It lets the
// enums travel as test table columns.
Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(DataFolder::Problem)

// The data folder at start: made private, cleared of what interrupted saves left, and
// anything but a regular file in a store file's place set aside without waiting on it.
class TestDataFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void rootFollowsTheBaseDirectoryRules_data() {
        QTest::addColumn<QString>("dataHome"); // "-": unset
        QTest::addColumn<QString>("expected"); // relative to HOME
        QTest::newRow("unset") << "-"
                               << ".local/share";
        QTest::newRow("empty") << ""
                               << ".local/share";
        // /ABS is a placeholder, since the temporary directory does not exist yet when the rows
        // are built. The test turns /ABS/share into the share folder under its own "absolute"
        // path, in both columns.
        QTest::newRow("absolute") << "/ABS/share"
                                  << "/ABS/share";
        QTest::newRow("relative") << "share"
                                  << ".local/share";
        QTest::newRow("relative with dots") << "../elsewhere"
                                            << ".local/share";
    }

    void rootFollowsTheBaseDirectoryRules() {
        QFETCH(QString, dataHome);
        QFETCH(QString, expected);
        QTemporaryDir home;
        const QString absolute = home.filePath(u"absolute"_s);
        dataHome.replace(u"/ABS"_s, absolute);
        expected.replace(u"/ABS"_s, absolute);
        const QByteArray savedHome = qgetenv("HOME");
        const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
        // qgetenv gives an empty array for an unset variable as well as for an empty one, so this
        // flag is needed to restore the right one of the two.
        const bool savedDataHomeSet = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        if (dataHome == u"-"_s)
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());
        // The real rules, not the test mode's folder.
        QStandardPaths::setTestModeEnabled(false);
        // Only the result is taken here. The comparison waits until the test mode and both
        // variables are restored, because a failing QCOMPARE returns at once and would leave the
        // changed environment to the tests that follow.
        const QString root = DataFolder::rootForThisUser();
        QStandardPaths::setTestModeEnabled(true);
        qputenv("HOME", savedHome);
        if (savedDataHomeSet)
            qputenv("XDG_DATA_HOME", savedDataHome);
        else
            qunsetenv("XDG_DATA_HOME");
        // filePath returns an absolute argument unchanged, so the same expression serves the rows
        // relative to HOME and the absolute one.
        QCOMPARE(root, QDir(home.path()).filePath(expected));
    }

    void onlyAFolderOfTheUserIsUsed_data() {
        QTest::addColumn<Place>("place");
        QTest::addColumn<DataFolder::Problem>("problem");
        using P = DataFolder::Problem;
        QTest::newRow("nothing yet") << Place::Nothing << P::None;
        QTest::newRow("own folder") << Place::OwnFolder << P::None;
        // Made private by the store.
        QTest::newRow("own folder open to all") << Place::OwnFolderOpenToAll << P::None;
        QTest::newRow("another user's folder") << Place::OtherUsersFolder << P::OwnedByOther;
        QTest::newRow("a file") << Place::File << P::NotAFolder;
        QTest::newRow("link to an own folder in a private folder")
            << Place::LinkToOwnFolderInPrivateFolder << P::None;
        QTest::newRow("link to an own folder in a folder writable by all")
            << Place::LinkToOwnFolderInFolderWritableByAll << P::LinkIntoSharedFolder;
        // The sticky bit does not excuse the parent: mode 01777 is reported just like 0777.
        QTest::newRow("link to an own folder in a shared sticky folder, as /tmp")
            << Place::LinkToOwnFolderInStickySharedFolder << P::LinkIntoSharedFolder;
        QTest::newRow("link to an own folder in a folder another group may write to")
            << Place::LinkToOwnFolderInFolderOfOtherGroup << P::LinkIntoSharedFolder;
        QTest::newRow("link to another user's folder")
            << Place::LinkToOtherUsersFolder << P::OwnedByOther;
        QTest::newRow("link to nothing in a private folder")
            << Place::LinkToNothingInPrivateFolder << P::LinkToNothing;
        // The missing target takes precedence over the shared parent: the parent has mode 01777
        // here, yet the expected problem is not LinkIntoSharedFolder.
        QTest::newRow("link to nothing in a shared folder")
            << Place::LinkToNothingInSharedFolder << P::LinkToNothing;
    }

    void onlyAFolderOfTheUserIsUsed() {
        QFETCH(Place, place);
        QFETCH(DataFolder::Problem, problem);
        // Comes before any set-up, as the chown calls below would fail without root.
        if (needsRoot(place))
            STASHWELL_REQUIRE_ROOT_TO_PLAY_ANOTHER_USER();
        QTemporaryDir root;
        const QString folder = root.filePath(StoreFiles::folderName);
        const QByteArray native = QFile::encodeName(folder);
        const QString elsewhere = root.filePath(u"elsewhere"_s);
        const QByteArray nativeElsewhere = QFile::encodeName(elsewhere);
        const QString target = elsewhere + u"/Pastehold"_s;
        // Builds the parent folder, optionally the target inside it, and the link at the data
        // folder's place. The mode is set by chmod because mkdir filters its mode through the
        // umask: with umask 022, 0777 would end up as 0755 and the parent would not be writable by
        // all. Without makeTarget the link dangles.
        const auto linkTo = [&](mode_t parentMode, bool makeTarget) {
            return ::mkdir(nativeElsewhere.constData(), 0700) == 0 &&
                   ::chmod(nativeElsewhere.constData(), parentMode) == 0 &&
                   (!makeTarget || QDir().mkdir(target)) && QFile::link(target, folder);
        };
        switch (place) {
        case Place::Nothing:
            break;
        case Place::OwnFolder:
            QVERIFY(::mkdir(native.constData(), 0700) == 0);
            break;
        case Place::OwnFolderOpenToAll:
            QVERIFY(::mkdir(native.constData(), 0700) == 0);
            QVERIFY(::chmod(native.constData(), 0777) == 0);
            break;
        case Place::OtherUsersFolder:
            QVERIFY(::mkdir(native.constData(), 0700) == 0);
            QVERIFY(::chown(native.constData(), otherUserId, otherUserId) == 0);
            break;
        case Place::File:
            QVERIFY(FileBytes::write(folder, "not a folder"));
            break;
        case Place::LinkToOwnFolderInPrivateFolder:
            QVERIFY(linkTo(0700, true));
            break;
        case Place::LinkToOwnFolderInFolderWritableByAll:
            QVERIFY(linkTo(0777, true));
            break;
        case Place::LinkToOwnFolderInStickySharedFolder:
            QVERIFY(linkTo(01777, true));
            break;
        case Place::LinkToOwnFolderInFolderOfOtherGroup:
            QVERIFY(linkTo(0770, true));
            // Only the group changes; the owner stays the running user. With mode 0770 the foreign
            // group's write right is then the one thing wrong with the parent.
            QVERIFY(::chown(nativeElsewhere.constData(), ::geteuid(), gid_t(otherUserId)) == 0);
            break;
        case Place::LinkToOtherUsersFolder:
            QVERIFY(linkTo(0700, true));
            // The parent stays private and owned by the user, so the target's owner alone decides
            // this case.
            QVERIFY(::chown(QFile::encodeName(target).constData(), otherUserId, otherUserId) == 0);
            break;
        case Place::LinkToNothingInPrivateFolder:
            QVERIFY(linkTo(0700, false));
            break;
        case Place::LinkToNothingInSharedFolder:
            QVERIFY(linkTo(01777, false));
            break;
        }
        const DataFolder::Check check = DataFolder::check(folder);
        QCOMPARE(check.problem, problem);
        // The explanation is empty exactly when there is no problem, and otherwise names the path
        // as it was asked for, even where that path is a link.
        QCOMPARE(check.text.isEmpty(), problem == DataFolder::Problem::None);
        if (problem != DataFolder::Problem::None)
            QVERIFY2(check.text.contains(folder), qPrintable(check.text));
    }

    void existingFolderIsMadePrivate_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("expected");
        // Each expected mode is the old one with the group and other bits cleared: 0755 & 0700 is
        // 0700, and 0555 & 0700 is 0500.
        QTest::newRow("0755, as an older version made it") << 0755 << 0700;
        QTest::newRow("0777") << 0777 << 0700;
        QTest::newRow("0750") << 0750 << 0700;
        QTest::newRow("0711") << 0711 << 0700;
        QTest::newRow("0700 stays") << 0700 << 0700;
        // Only rights of others are taken: the owner's own restriction stays.
        QTest::newRow("0555 loses only the others' rights") << 0555 << 0500;
    }

    void existingFolderIsMadePrivate() {
        QFETCH(int, mode);
        QFETCH(int, expected);
        QTemporaryDir root;
        const QString folder = root.filePath(StoreFiles::folderName);
        QVERIFY(QDir().mkdir(folder));
        // The mode is set separately from mkdir so that the umask cannot alter the row's starting
        // point.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(mode)) == 0);
        FakeClock clock;
        FakeScheduler scheduler{clock};
        // Constructing the store is the action under test; the mode is read right afterwards, with
        // nothing saved.
        HistoryStore store(root.path(), clock, scheduler);
        QCOMPARE(store.directory(), folder);
        QCOMPARE(modeOf(folder), expected);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }

    void temporariesOfInterruptedSavesAreRemoved_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("removed");
        // A swept name is a dot, a store file's name, another dot and exactly six ASCII letters or
        // digits. The rows marked false each break one part of that pattern.
        QTest::newRow("history") << u".history.plist.Ab3dE9"_s << true;
        QTest::newRow("slots") << u".slots.plist.zzzzzz"_s << true;
        QTest::newRow("slot sets") << u".slotsets.plist.000000"_s << true;
        QTest::newRow("journal") << u".history.journal.q7Rt2Z"_s << true;
        QTest::newRow("five letters") << u".history.plist.Ab3dE"_s << false;
        QTest::newRow("seven letters") << u".history.plist.Ab3dE9x"_s << false;
        QTest::newRow("no leading dot") << u"history.plist.Ab3dE9"_s << false;
        QTest::newRow("other file name") << u".notes.plist.Ab3dE9"_s << false;
        QTest::newRow("not a letter") << u".history.plist.Ab3-E9"_s << false;
        QTest::newRow("non-ASCII letter") << u".history.plist.Ab3éE9"_s << false;
        // A set-aside copy holds data that could not be read, so the sweep must leave it alone.
        QTest::newRow("set-aside copy") << u"history.plist.unreadable-20240101T000000Z"_s << false;
        QTest::newRow("no random part") << u".history.plist"_s << false;
    }

    void temporariesOfInterruptedSavesAreRemoved() {
        QFETCH(QString, name);
        QFETCH(bool, removed);
        QTemporaryDir root;
        const QString folder = root.filePath(StoreFiles::folderName);
        QVERIFY(QDir().mkdir(folder));
        const QString path = QDir(folder).filePath(name);
        // A whole history's worth of bytes, as a kill during a save leaves them.
        QVERIFY(FileBytes::write(path, QByteArray(64 * 1024, 'x')));
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(root.path(), clock, scheduler);
        QCOMPARE(QFileInfo::exists(path), !removed);
    }

    void onlyRegularFilesInTheDataFolderAreRemoved() {
        QTemporaryDir root;
        const QString folder = root.filePath(StoreFiles::folderName);
        QVERIFY(QDir().mkdir(folder));
        // A link named like a temporary and what it points to; a folder so named; the
        // same name beside the data folder and in the legacy folder.
        const QString target = root.filePath(u"keep.bin"_s);
        QVERIFY(FileBytes::write(target, "target"));
        // The random part has six valid characters, as in the other names here, so the name alone
        // would match. What must protect this entry is that it is a link.
        const QString link = QDir(folder).filePath(u".history.plist.LiNk01"_s);
        QVERIFY(QFile::link(target, link));
        const QString subfolder = QDir(folder).filePath(u".slots.plist.F0lder"_s);
        QVERIFY(QDir().mkdir(subfolder));
        const QString outside = root.filePath(u".history.plist.Out001"_s);
        QVERIFY(FileBytes::write(outside, "outside"));
        const QString legacy = root.filePath(StoreFiles::legacyFolderName);
        QVERIFY(QDir().mkdir(legacy));
        const QString inLegacy = QDir(legacy).filePath(u".history.plist.Leg001"_s);
        QVERIFY(FileBytes::write(inLegacy, "legacy"));

        FakeClock clock;

        FakeScheduler scheduler{clock};
        HistoryStore store(root.path(), clock, scheduler);
        // isSymLink looks at the entry itself, so this shows that the link survived, and the next
        // check that its target did too.
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(QFileInfo::exists(target));
        QVERIFY(QFileInfo(subfolder).isDir());
        QVERIFY(QFileInfo::exists(outside));
        QVERIFY(QFileInfo::exists(inLegacy));
    }

    void writerTemporariesAreTheSweptNames() {
        // Ties the sweep to what the writer really makes: the file being written, seen
        // while it is written, has a name the sweep removes.
        QTemporaryDir folder;
        const QString path = folder.filePath(StoreFiles::historyName);
        QStringList duringWrite;
        QVERIFY(StoreFiles::writeAtomically(path, [&](const StoreFiles::Sink &sink) {
            // Runs inside the writer's callback, while the temporary still exists. QDir::Hidden is
            // needed because its name starts with a dot.
            duringWrite = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
            return sink("bytes", 5);
        }));
        // The folder started out empty, so a single entry means the final name does not exist yet
        // while the bytes are being written.
        QCOMPARE(duringWrite.size(), 1);
        QVERIFY2(StoreFiles::isTemporaryName(duringWrite[0]), qPrintable(duringWrite[0]));
        // The finished file's own name must not match, or the sweep at the next start would delete
        // the history.
        QVERIFY(!StoreFiles::isTemporaryName(StoreFiles::historyName));
    }

    void storeFileThatIsNotARegularFileIsSetAside_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("history") << StoreFiles::historyName;
        QTest::newRow("slots") << StoreFiles::slotsName;
        QTest::newRow("slot sets") << StoreFiles::slotSetsName;
    }

    void storeFileThatIsNotARegularFileIsSetAside() {
        QFETCH(QString, name);
        QTemporaryDir root;
        const QString folder = root.filePath(StoreFiles::folderName);
        QVERIFY(QDir().mkdir(folder));
        const QString path = QDir(folder).filePath(name);
        // A FIFO nobody writes to: opening it to read would wait for a writer forever.
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);

        FakeClock clock;

        FakeScheduler scheduler{clock};
        // Started before the store, because it is the store's constructor that could block on the
        // FIFO.
        FifoRescue rescue(path);
        {
            HistoryStore store(root.path(), clock, scheduler);
            // Called as soon as construction returns, before any check that could leave the
            // function with the thread still running.
            QVERIFY2(!rescue.finish(), "the store waited for a writer of the FIFO");
            QVERIFY(store.items().isEmpty());
            // QDir lists FIFOs under its System filter; a Files filter would miss the entry and
            // the count would be 0.
            const QStringList aside =
                QDir(folder).entryList({name + u".unreadable-*"_s}, QDir::System);
            QCOMPARE(aside.size(), 1);
            struct stat info;
            QVERIFY(::lstat(QFile::encodeName(QDir(folder).filePath(aside[0])).constData(),
                            &info) == 0);
            // The entry set aside is still the FIFO itself: it was renamed, not read and copied
            // into a regular file.
            QVERIFY(S_ISFIFO(info.st_mode));
            QVERIFY(!QFileInfo::exists(path));

            // The clip, the slot and the slot set together give each of the three store files
            // something to hold, so whichever name this row blocked has to be written anew.
            store.add(clip(u"after the FIFO"_s));
            store.setSlot(0, store.items().first());
            store.saveCurrentSlotsAsSet(u"set"_s);
            store.saveNow();
        }
        QVERIFY(QFileInfo(path).isFile());
        // The first store is gone by now, as its scope has closed, so the clip found here was
        // loaded from the files.
        HistoryStore again(root.path(), clock, scheduler);
        QCOMPARE(again.items().size(), 1);
    }

    void readingAFifoDoesNotWait() {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"fifo"_s);
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        FifoRescue rescue(path);
        // Calls the reader without a store around it. A FIFO counts as unreadable and not as
        // missing, since something does exist at the path.
        const StoreFiles::ReadResult result = StoreFiles::read(path);
        QVERIFY2(!rescue.finish(), "reading waited for a writer of the FIFO");
        QCOMPARE(result.status, StoreFiles::ReadStatus::unreadable);
    }
};

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
