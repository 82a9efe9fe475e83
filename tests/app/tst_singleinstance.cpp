/*
 * Checks how several starts of the program settle which one runs and how the others reach it.
 * Instances live in this process or in a probe program; claim() decides by locks in the runtime
 * folder and the data folder, and a later start asks the holder over a local socket to show
 * itself. The same socket carries request lines and their replies. An instance in this process
 * answers from the event loop, so a test that needs its answer has to keep the loop turning. Every
 * test and every data row starts with a fresh temporary folder, and its probes are killed at the
 * end.
 */
#include "app/SingleInstance.h"

#include "app/ControlCommand.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// lstat looks at the entry itself, not at the target of a link. The mask drops the file type and
// keeps the mode bits, so a private regular file gives 0600; -1, when there is nothing to look at,
// equals no mode.
int modeOf(const QString &path) {
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// How a lock file can be impossible to make for any user, root included.
enum class LockBlocker { FolderInItsPlace, LinkInItsPlace, FolderIsAFile };
} // namespace

Q_DECLARE_METATYPE(LockBlocker)

class TestSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void secondStartAsksTheFirstToShowAndEnds();
    void firstStartOfTwoInOneProcessTakesTheLock();
    void lockOfACrashedInstanceIsTakenOver();
    void socketIsOwnerOnly();
    void serverNameIsPrivateToTheUser();
    void secondStartWithoutAnyListenerGivesUp();
    void missingLockFolderIsCreatedPrivate();
    void lockFileIsPrivate_data();
    void lockFileIsPrivate();
    void startWithoutALockNeverWrites_data();
    void startWithoutALockNeverWrites();
    void renamedDataFolderStillFindsTheRunningInstance();
    void instanceOfAnotherRuntimeFolderOnTheSameDataFolderIsFound();
    void readyIsAnsweredOnceTheProgramIsAtRest();
    void requestLinesAreReadWhole_data();
    void requestLinesAreReadWhole();

private:
    QProcess *startProbe(const QString &mode, const QString &dataFolder = {});
    // Built anew on each call but from the same path, so instances made separately still meet at
    // the same lock and socket.
    RuntimeFolder runtime() const { return RuntimeFolder::at(folder->path(), false); }
    // Replaced by init(), which also removes the previous folder with the locks and sockets left
    // in it.
    std::unique_ptr<QTemporaryDir> folder;
    QString serverName;
    // Owned here and deleted in cleanup(), because a failed check leaves a test before any code at
    // its end could run.
    QList<QProcess *> probes;
};

void TestSingleInstance::init() {
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    serverName = runtime().socketPath();
}

void TestSingleInstance::cleanup() {
    for (QProcess *probe : probes) {
        // Killing a probe that has already ended does nothing. Waiting afterwards makes sure that
        // a live one is gone, and its locks with it, before the next test starts.
        probe->kill();
        probe->waitForFinished();
        delete probe;
    }
    // Without this the next cleanup() would use and delete the same pointers again.
    probes.clear();
}

// The probe is given the data folder, the runtime folder and the mode, in that order. With no
// dataFolder the temporary folder serves as both. The call returns without waiting, so callers
// have to await the output or the end themselves.
QProcess *TestSingleInstance::startProbe(const QString &mode, const QString &dataFolder) {
    auto *probe = new QProcess;
    probes.append(probe);
    probe->start(QStringLiteral(STASHWELL_SINGLE_INSTANCE_PROBE),
                 {dataFolder.isEmpty() ? folder->path() : dataFolder, folder->path(), mode});
    return probe;
}

void TestSingleInstance::secondStartAsksTheFirstToShowAndEnds() {
    SingleInstance first(folder->path(), runtime());
    QCOMPARE(first.claim(), SingleInstance::Claim::First);
    QSignalSpy shows(&first, &SingleInstance::showRequested);

    QProcess *second = startProbe(QStringLiteral("second"));
    // A blocking waitForFinished() on the probe would stop the event loop, and the first instance
    // could not answer the request the probe is waiting on.
    QTRY_COMPARE(shows.size(), 1);
    QTRY_COMPARE(second->state(), QProcess::NotRunning);
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    // Code 0 stands for a request that was handed over. A start with no lock and nobody to ask
    // ends with 4, as startWithoutALockNeverWrites() checks.
    QCOMPARE(second->exitCode(), 0);
}

// The claim has to hold between two objects of one process as well, where a lock that belongs to
// the process as a whole would let both through.
void TestSingleInstance::firstStartOfTwoInOneProcessTakesTheLock() {
    SingleInstance first(folder->path(), runtime());
    SingleInstance second(folder->path(), runtime());
    QCOMPARE(first.claim(), SingleInstance::Claim::First);
    QCOMPARE(second.claim(), SingleInstance::Claim::AlreadyRunning);
}

void TestSingleInstance::lockOfACrashedInstanceIsTakenOver() {
    QProcess *crashed = startProbe(QStringLiteral("hold"));
    // The probe reports once it holds its claim. Killed any sooner, it might leave no lock file or
    // socket behind to take over.
    QVERIFY(crashed->waitForReadyRead(10000));
    QCOMPARE(crashed->readLine().trimmed(), QByteArray("ready"));
    // SIGKILL: the lock file and the socket stay behind, as after a crash.
    crashed->kill();
    QVERIFY(crashed->waitForFinished());
    // Both leftovers have to exist, or the claim below would only show an ordinary first start.
    QVERIFY(QFileInfo::exists(folder->filePath(QStringLiteral("stashwell.lock"))));
    QVERIFY(QFileInfo::exists(serverName));

    SingleInstance next(folder->path(), runtime());
    QCOMPARE(next.claim(), SingleInstance::Claim::First);
    // The path is the same although a dead socket file lay there; binding to it without removing
    // that file first would fail as already in use.
    QCOMPARE(next.listeningPath(), serverName);
    QSignalSpy shows(&next, &SingleInstance::showRequested);
    // A real second start shows that somebody answers at the path again, which the mere presence
    // of the socket file could not.
    QProcess *second = startProbe(QStringLiteral("second"));
    QTRY_COMPARE(shows.size(), 1);
    QTRY_COMPARE(second->state(), QProcess::NotRunning);
    QCOMPARE(second->exitCode(), 0);
}

void TestSingleInstance::socketIsOwnerOnly() {
    SingleInstance first(folder->path(), runtime());
    QCOMPARE(first.claim(), SingleInstance::Claim::First);
    const QFileInfo socket(first.listeningPath());
    QVERIFY(socket.exists());
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // A single bit for the group or for others fails this; the owner's own bits are not looked at.
    QCOMPARE(socket.permissions() & others, QFile::Permissions());
}

void TestSingleInstance::serverNameIsPrivateToTheUser() {
    // Only the path is asked for and no instance is made, so a copy of the program in use by
    // whoever runs the tests is not disturbed.
    const QString name = RuntimeFolder::forThisUser().socketPath();
    QVERIFY(QFileInfo(name).isAbsolute());
    // The numeric user id in the file name keeps two users apart even where their sockets share a
    // parent folder.
    QVERIFY(QFileInfo(name).fileName().contains(QString::number(getuid())));
}

void TestSingleInstance::secondStartWithoutAnyListenerGivesUp() {
    // The lock is held but nobody listens (the first one hangs before listening).
    QLockFile lock(folder->filePath(QStringLiteral("stashwell.lock")));
    QVERIFY(lock.tryLock(0));
    SingleInstance second(folder->path(), runtime());
    // claim() goes by the lock alone and respects one that a plain QLockFile holds. Whether the
    // holder can be reached only shows in the request below.
    QCOMPARE(second.claim(), SingleInstance::Claim::AlreadyRunning);
    // There is no socket to connect to, so the request has to come back with false and not wait
    // for good.
    QVERIFY(!second.askRunningToShow(300));
}

void TestSingleInstance::missingLockFolderIsCreatedPrivate() {
    // Neither of the two levels exists yet, so claim() has to make the whole path before it can
    // put a lock there.
    const QString dataFolder = folder->filePath(QStringLiteral("share/Pastehold"));
    SingleInstance first(dataFolder, runtime());
    QCOMPARE(first.claim(), SingleInstance::Claim::First);
    // Qt reports the rights of the owner and those of the current user as separate flags. For a
    // folder of one's own both sets appear, so mode 0700 gives these six and any right for group
    // or others breaks the equality.
    QCOMPARE(QFileInfo(dataFolder).permissions(), QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ExeOwner | QFile::ReadUser |
                                                      QFile::WriteUser | QFile::ExeUser);
}

void TestSingleInstance::lockFileIsPrivate_data() {
    QTest::addColumn<bool>("leftByEarlierVersion");
    QTest::newRow("new lock file") << false;
    QTest::newRow("lock file of an earlier version, mode 0644") << true;
}

void TestSingleInstance::lockFileIsPrivate() {
    QFETCH(bool, leftByEarlierVersion);
    const QString lockPath = folder->filePath(QStringLiteral("stashwell.lock"));
    if (leftByEarlierVersion) {
        QFile earlier(lockPath);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        // The file is closed again before the claim, so it has content but nobody holds a lock on
        // it.
        earlier.write("12345\nstashwell\nhost\n");
        earlier.close();
        // The mode is set explicitly because the one given by open() depends on the umask.
        QVERIFY(::chmod(QFile::encodeName(lockPath).constData(), 0644) == 0);
    }
    SingleInstance first(folder->path(), runtime());
    QCOMPARE(first.claim(), SingleInstance::Claim::First);
    // A mode passed when creating a file has no effect on one that exists, so in the second row
    // claim() has to narrow the rights from 0644 to 0600 itself.
    QCOMPARE(modeOf(lockPath), 0600);
    // Held: an earlier version locking the same file with QLockFile sees it taken.
    QLockFile earlierVersion(lockPath);
    // With 0 the age of the file is no ground for breaking the lock, so only a live holder decides
    // the result.
    earlierVersion.setStaleLockTime(0);
    QVERIFY(!earlierVersion.tryLock(0));
    // This error means that somebody else holds the lock. A refusal for lack of rights would be a
    // different one and would prove nothing about the holder.
    QCOMPARE(earlierVersion.error(), QLockFile::LockFailedError);
}

// Each blocker comes with and without a running instance, since both the claim and the exit code
// expected depend on that.
void TestSingleInstance::startWithoutALockNeverWrites_data() {
    QTest::addColumn<LockBlocker>("blocker");
    QTest::addColumn<bool>("running");
    QTest::newRow("folder in the lock's place, one running")
        << LockBlocker::FolderInItsPlace << true;
    QTest::newRow("folder in the lock's place, none running")
        << LockBlocker::FolderInItsPlace << false;
    QTest::newRow("link in the lock's place, one running") << LockBlocker::LinkInItsPlace << true;
    QTest::newRow("link in the lock's place, none running") << LockBlocker::LinkInItsPlace << false;
    QTest::newRow("lock folder is a file, one running") << LockBlocker::FolderIsAFile << true;
    QTest::newRow("lock folder is a file, none running") << LockBlocker::FolderIsAFile << false;
}

void TestSingleInstance::startWithoutALockNeverWrites() {
    QFETCH(LockBlocker, blocker);
    QFETCH(bool, running);

    // The running instance took its lock while it could (its own folder here); the later
    // start finds no lock file it can make, as on a full disk or in a read-only folder.
    const QString runningFolder = folder->filePath(QStringLiteral("running"));
    QVERIFY(QDir().mkdir(runningFolder));
    std::unique_ptr<SingleInstance> first;
    if (running) {
        // Its data folder differs from the blocked one, so only the shared runtime folder can lead
        // a later start to it.
        first = std::make_unique<SingleInstance>(runningFolder, runtime());
        QCOMPARE(first->claim(), SingleInstance::Claim::First);
    }
    const QString blockedFolder = folder->filePath(QStringLiteral("blocked"));
    const QString lockPath = blockedFolder + QStringLiteral("/stashwell.lock");
    switch (blocker) {
    case LockBlocker::FolderInItsPlace:
        // This makes the data folder and, inside it, a folder with the name of the lock file,
        // which can't be opened for writing.
        QVERIFY(QDir().mkpath(lockPath));
        break;
    case LockBlocker::LinkInItsPlace:
        QVERIFY(QDir().mkdir(blockedFolder));
        // The target does not exist. Creating the lock through the link would make "elsewhere",
        // which the last check of the test looks for.
        QVERIFY(QFile::link(folder->filePath(QStringLiteral("elsewhere")), lockPath));
        break;
    case LockBlocker::FolderIsAFile: {
        // The data folder's own path is a regular file here, so nothing can be created below it.
        QFile file(blockedFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        break;
    }
    }

    // A running instance is found by its runtime lock before the data folder is looked at.
    SingleInstance inProcess(blockedFolder, runtime());
    QCOMPARE(inProcess.claim(),
             running ? SingleInstance::Claim::AlreadyRunning : SingleInstance::Claim::NoLock);
    // Having no claim, it must not listen either, or later starts would hand over to a process
    // that isn't the writer.
    QCOMPARE(inProcess.listeningPath(), QString());

    // Stays null when nothing runs; only the branch for a running instance reads it.
    std::unique_ptr<QSignalSpy> shows;
    if (first)
        shows = std::make_unique<QSignalSpy>(first.get(), &SingleInstance::showRequested);
    auto *second = new QProcess;
    probes.append(second);
    second->start(QStringLiteral(STASHWELL_SINGLE_INSTANCE_PROBE),
                  {blockedFolder, folder->path(), QStringLiteral("second")});
    // The loop runs meanwhile: the running instance answers from it.
    QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 10000);
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    if (running) {
        // Handed over to the one that holds the lock, whose socket stays its own.
        QCOMPARE(second->exitCode(), 0);
        QTRY_COMPARE(shows->size(), 1);
        QCOMPARE(first->listeningPath(), serverName);
        // A start on the running instance's own data folder still reaches it, so the blocked
        // starts have left its lock and its socket alone.
        auto *third = new QProcess;
        probes.append(third);
        third->start(QStringLiteral(STASHWELL_SINGLE_INSTANCE_PROBE),
                     {runningFolder, folder->path(), QStringLiteral("second")});
        QTRY_COMPARE_WITH_TIMEOUT(third->state(), QProcess::NotRunning, 10000);
        QCOMPARE(third->exitCode(), 0);
        QTRY_COMPARE(shows->size(), 2);
    } else {
        // Nobody to hand over to, and no lock: it must not run as a writer.
        QCOMPARE(second->exitCode(), 4);
        // Neither the instance in this process, which is still alive, nor the probe may have
        // opened a socket.
        QVERIFY(!QFileInfo::exists(serverName));
    }
    // isFile() follows links, so it is false for the folder, for the dangling link and for a path
    // below a file. True would mean that a start had put a lock file in the blocker's place.
    QVERIFY(!QFileInfo(lockPath).isFile());
    QVERIFY(!QFileInfo::exists(folder->filePath(QStringLiteral("elsewhere"))));
}

void TestSingleInstance::renamedDataFolderStillFindsTheRunningInstance() {
    const QString dataFolder = folder->filePath(QStringLiteral("data/Pastehold"));
    SingleInstance first(dataFolder, runtime());
    QCOMPARE(first.claim(), SingleInstance::Claim::First);
    // The lock file moves along with the folder, so nothing at the old path tells of the running
    // instance. Only the lock in the runtime folder can.
    QVERIFY(QDir(folder->filePath(QStringLiteral("data")))
                .rename(QStringLiteral("Pastehold"), QStringLiteral("Pastehold moved")));

    QProcess *second = startProbe(QStringLiteral("second"), dataFolder);
    // The spy can come after the start of the probe: the instance takes connections from the event
    // loop, which first turns in the check below.
    QSignalSpy shows(&first, &SingleInstance::showRequested);
    QTRY_COMPARE(shows.size(), 1);
    QTRY_COMPARE(second->state(), QProcess::NotRunning);
    QCOMPARE(second->exitCode(), 0);
    // The later start left no folder behind for the running one to write into.
    QVERIFY(!QFileInfo::exists(dataFolder));
}

void TestSingleInstance::instanceOfAnotherRuntimeFolderOnTheSameDataFolderIsFound() {
    // Another session of this user with a runtime folder of its own (another machine
    // sharing the home folder): the data folder's lock still makes one writer.
    const QString otherRuntime = folder->filePath(QStringLiteral("other runtime"));
    QVERIFY(QDir().mkdir(otherRuntime));
    // mkdir leaves the rights to the umask, so they are set here to the owner's alone.
    QVERIFY(QFile::setPermissions(otherRuntime,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString dataFolder = folder->filePath(QStringLiteral("Pastehold"));
    SingleInstance first(dataFolder, RuntimeFolder::at(otherRuntime, false));
    QCOMPARE(first.claim(), SingleInstance::Claim::First);
    // Its runtime folder is a different one and nobody claims it there, so the answer has to come
    // from the lock in the data folder.
    SingleInstance second(dataFolder, runtime());
    QCOMPARE(second.claim(), SingleInstance::Claim::AlreadyRunning);
    // A free runtime folder is not enough to open a socket there; the data folder's lock is needed
    // as well.
    QCOMPARE(second.listeningPath(), QString());
}

void TestSingleInstance::readyIsAnsweredOnceTheProgramIsAtRest() {
    SingleInstance first(folder->path(), runtime());
    QCOMPARE(first.claim(), SingleInstance::Claim::First);
    QList<QByteArray> requests;
    // The view owns no bytes, so the request is copied before it is kept for the comparison.
    first.setRequestHandler([&requests](QByteArrayView request) {
        requests.append(request.toByteArray());
        return ControlCommand::okReply.toByteArray();
    });
    QLocalSocket early;
    early.connectToServer(serverName);
    QVERIFY(early.waitForConnected(3000));
    // A request after the question waits with it: the replies keep their order.
    early.write("ready\nhide\n");
    QVERIFY(early.waitForBytesWritten(3000));
    // Turns the loop long enough for both lines to be read. Without it the two checks below would
    // pass simply because nothing had been handled yet.
    QTest::qWait(300);
    QCOMPARE(early.bytesAvailable(), 0);
    QCOMPARE(requests, QList<QByteArray>());

    first.markReady();
    // Two replies of three bytes each, "ok" and a newline.
    QTRY_COMPARE(early.bytesAvailable(), 6);
    QCOMPARE(early.readAll(), QByteArray("ok\nok\n"));
    // The instance answers "ready" itself, so the handler sees only the request that waited behind
    // it.
    QCOMPARE(requests, QList<QByteArray>{"hide\n"});

    QLocalSocket later;
    later.connectToServer(serverName);
    QVERIFY(later.waitForConnected(3000));
    // Once marked, the instance stays ready: a new connection gets its answer without a second
    // markReady().
    later.write("ready\n");
    QTRY_COMPARE(later.bytesAvailable(), 3);
    QCOMPARE(later.readAll(), QByteArray("ok\n"));
}

// A request is what lies before and including a newline, however the bytes were split into writes.
// The handler therefore has to see whole lines, and the replies are compared as one stream of
// bytes.
void TestSingleInstance::requestLinesAreReadWhole_data() {
    QTest::addColumn<QList<QByteArray>>("writes");
    QTest::addColumn<QList<QByteArray>>("handled");
    QTest::addColumn<QByteArray>("replies");
    QTest::addColumn<bool>("closedByProgram");
    // The limit counts the newline: maxLineLength - 1 letters and the newline still pass, one
    // letter more is refused.
    const QByteArray longest = QByteArray(ControlCommand::maxLineLength - 1, 'X') + '\n';
    QTest::newRow("one line") << QList<QByteArray>{"quit\n"} << QList<QByteArray>{"quit\n"}
                              << QByteArray("ok\n") << false;
    QTest::newRow("two lines in one write")
        << QList<QByteArray>{"hide\nslot 2\n"} << QList<QByteArray>{"hide\n", "slot 2\n"}
        << QByteArray("ok\nok\n") << false;
    // The three pieces have to be put together first, giving a single call with "slot 4" and its
    // newline and a single reply.
    QTest::newRow("a line in three writes")
        << QList<QByteArray>{"sl", "ot ", "4\n"} << QList<QByteArray>{"slot 4\n"}
        << QByteArray("ok\n") << false;
    QTest::newRow("a line of the longest length")
        << QList<QByteArray>{longest} << QList<QByteArray>{longest} << QByteArray("ok\n") << false;
    // The tail of a long line is no command of its own.
    QTest::newRow("63 bytes, then a command on the same line")
        << QList<QByteArray>{QByteArray(63, 'X') + "quit\n"} << QList<QByteArray>{}
        << QByteArray("refused\n") << true;
    QTest::newRow("one byte over the length")
        << QList<QByteArray>{QByteArray(ControlCommand::maxLineLength, 'X') + '\n'}
        << QList<QByteArray>{} << QByteArray("refused\n") << true;
    // 40, 40 and 5 bytes form one line of 85. The words at its end must not be run, whether the
    // connection closes before the last piece is sent or after.
    QTest::newRow("a long line in pieces, a command at its end")
        << QList<QByteArray>{QByteArray(40, 'X'), QByteArray(40, 'X'), "quit\n"}
        << QList<QByteArray>{} << QByteArray("refused\n") << true;
    // No newline ever comes, so the refusal has to follow from the length alone; waiting for the
    // end of the line would keep the connection and its data for ever.
    QTest::newRow("a long line that never ends")
        << QList<QByteArray>{QByteArray(ControlCommand::maxLineLength * 4, 'X')}
        << QList<QByteArray>{} << QByteArray("refused\n") << true;
    // The lines are taken in order even from one write: "hide" is carried out and answered, the
    // long line is refused and ends the connection, and "quit" behind it is dropped.
    QTest::newRow("a good line, then a long one, then another good one")
        << QList<QByteArray>{"hide\n" + QByteArray(100, 'X') + "\nquit\n"}
        << QList<QByteArray>{"hide\n"} << QByteArray("ok\nrefused\n") << true;
}

void TestSingleInstance::requestLinesAreReadWhole() {
    QFETCH(QList<QByteArray>, writes);
    QFETCH(QList<QByteArray>, handled);
    QFETCH(QByteArray, replies);
    QFETCH(bool, closedByProgram);
    SingleInstance first(folder->path(), runtime());
    QCOMPARE(first.claim(), SingleInstance::Claim::First);
    QList<QByteArray> requests;
    first.setRequestHandler([&requests](QByteArrayView request) {
        requests.append(request.toByteArray());
        return ControlCommand::okReply.toByteArray();
    });

    QLocalSocket client;
    client.connectToServer(serverName);
    QVERIFY(client.waitForConnected(3000));
    for (const QByteArray &bytes : writes) {
        // The program may have hung up by now.
        if (client.state() != QLocalSocket::ConnectedState)
            break;
        client.write(bytes);
        client.waitForBytesWritten(3000);
        // Each piece arrives on its own.
        QTest::qWait(50);
    }
    QByteArray received;
    // Stops as soon as enough bytes are there, or after three seconds. readAll() empties the
    // socket each time, so the pieces have to be added up.
    QVERIFY(QTest::qWaitFor(
        [&] {
            received += client.readAll();
            return received.size() >= replies.size();
        },
        3000));
    // Nothing more comes.
    QTest::qWait(100);
    received += client.readAll();
    QCOMPARE(received, replies);
    QCOMPARE(requests, handled);
    // The hang-up can arrive later than the last reply and is therefore waited for. A connection
    // meant to stay open needs one look after the pause above.
    if (closedByProgram)
        QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
    else
        QCOMPARE(client.state(), QLocalSocket::ConnectedState);
}

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
