/*
 * Checks which folder is accepted for the control socket and the instance lock, and what
 * SingleInstance and ControlClient do when the folder or the socket is not this user's. init()
 * makes a scratch folder and points TMPDIR at it, so the fallback folder lands there. The tests
 * then arrange folders, links, files and sockets with chosen modes and owners, and check the
 * outcome as well as that refused things were left unchanged. Cases that involve another user
 * change ownership or start a helper process, and ask for root.
 */
#include "app/ControlClient.h"
#include "app/RuntimeFolder.h"
#include "app/SingleInstance.h"
#include "support/OtherUser.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// lstat describes a link itself and not its target, so a link put in the folder's place is seen as
// a link. The mask also keeps the set-id and sticky bits, and -1 means nothing is there.
int modeOf(const QString &path) {
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// Like modeOf(), it looks at a link and not through it. uid_t(-1) means the path could not be
// examined.
uid_t ownerOf(const QString &path) {
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return uid_t(-1);
    return info.st_uid;
}

// What another user, or a mistake, left where the program's own folder would be.
enum class Squatter { Nothing, OtherUsersFolder, OurFolderOpenToOthers, LinkToOurFolder, File };

// A socket file made by this process and left without a listener, as after a crash.
bool leaveSocketFile(const QString &path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // The name must leave room for a final zero byte. With the 108 bytes sun_path has on Linux,
    // 107 is the longest path that passes; address was zeroed, so the byte after the copied name
    // is already zero.
    if (fd < 0 || size_t(native.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const bool bound =
        ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    // Closing the descriptor ends the socket but does not remove its file, and that leftover file
    // is what the callers want.
    return bound;
}

} // namespace

// Lets QtTest carry these enums in data columns and hand them back through QFETCH.
Q_DECLARE_METATYPE(Squatter)
Q_DECLARE_METATYPE(RuntimeFolder::Problem)

// The folder of the control socket and the instance lock: only a folder no other user can
// enter, and only a socket this user serves.
class TestRuntimeFolder : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> scratch;
    QByteArray savedRuntime;
    QByteArray savedTemp;
    // Owned here rather than by the test function, so cleanup() can end a helper even after a
    // check failed halfway.
    QList<QProcess *> servers;

    // The path the program is expected to fall back to, worked out independently of RuntimeFolder:
    // for effective user id 1000 it ends in "stashwell-1000".
    QString ownFolderInTemp() const {
        return scratch->filePath(QStringLiteral("stashwell-%1").arg(::geteuid()));
    }

private Q_SLOTS:
    void init() {
        scratch = std::make_unique<QTemporaryDir>();
        QVERIFY(scratch->isValid());
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        savedTemp = qgetenv("TMPDIR");
        // The temporary folder the program falls back to is this test's own.
        QVERIFY(QDir().mkdir(scratch->filePath(QStringLiteral("session"))));
        // Set before any RuntimeFolder is made, because the fallback path is worked out from it.
        qputenv("TMPDIR", scratch->path().toLocal8Bit());
    }

    void cleanup() {
        for (QProcess *server : servers) {
            server->kill();
            // The process must have ended before its object is deleted and before the scratch
            // folder holding its socket is removed.
            server->waitForFinished();
            delete server;
        }
        servers.clear();
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        qputenv("TMPDIR", savedTemp);
        scratch.reset();
    }

    // Only the first row has the session folder used. Each of the others breaks one condition: the
    // variable is unset, empty, relative or names nothing, or the folder is open to others or not
    // ours.
    void sessionFolderIsUsedOnlyWhenPrivate_data() {
        QTest::addColumn<QString>("variable"); // relative to the scratch folder; "-": unset
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("otherOwner");
        QTest::addColumn<bool>("used");
        QTest::newRow("private session folder") << "session" << 0700 << false << true;
        QTest::newRow("unset") << "-" << 0700 << false << false;
        QTest::newRow("empty") << "" << 0700 << false << false;
        QTest::newRow("relative path") << "relative" << 0700 << false << false;
        // Mode 0750 lets the group list and enter the folder without writing to it, and that is
        // already too open.
        QTest::newRow("open to the group") << "session" << 0750 << false << false;
        QTest::newRow("open to all") << "session" << 0777 << false << false;
        QTest::newRow("another user's") << "session" << 0700 << true << false;
        QTest::newRow("missing") << "missing" << 0700 << false << false;
    }

    void sessionFolderIsUsedOnlyWhenPrivate() {
        QFETCH(QString, variable);
        QFETCH(int, mode);
        QFETCH(bool, otherOwner);
        QFETCH(bool, used);
        // Giving a folder away takes root, so the requirement is tested before anything is
        // changed.
        if (otherOwner)
            STASHWELL_REQUIRE_ROOT_TO_PLAY_ANOTHER_USER();
        const QString session = scratch->filePath(QStringLiteral("session"));
        // chmod sets the mode exactly, whereas a mode given when a folder is made is narrowed by
        // the umask.
        QVERIFY(::chmod(QFile::encodeName(session).constData(), mode_t(mode)) == 0);
        if (otherOwner)
            QVERIFY(::chown(QFile::encodeName(session).constData(), otherUserId, otherUserId) == 0);
        // Unset and empty are different states of the environment, so they are set up separately,
        // though both must lead to the fallback.
        if (variable == QLatin1String("-"))
            qunsetenv("XDG_RUNTIME_DIR");
        else if (variable == QLatin1String("relative"))
            qputenv("XDG_RUNTIME_DIR", "session");
        else if (variable.isEmpty())
            qputenv("XDG_RUNTIME_DIR", "");
        else
            qputenv("XDG_RUNTIME_DIR", scratch->filePath(variable).toLocal8Bit());

        const RuntimeFolder folder = RuntimeFolder::forThisUser();
        // An unsuitable session folder is not an error: in all the rows the result is usable, and
        // only its path differs.
        QVERIFY2(folder.isUsable(), qPrintable(folder.problemText()));
        QCOMPARE(folder.path(), used ? session : ownFolderInTemp());
        QCOMPARE(modeOf(folder.path()), 0700);
        QCOMPARE(ownerOf(folder.path()), ::geteuid());
        // The session folder is never changed, even where it is not used.
        QCOMPARE(modeOf(session), mode);
        // Both files lie directly in the checked folder, so its mode protects them as well.
        QCOMPARE(QFileInfo(folder.socketPath()).path(), folder.path());
        QCOMPARE(QFileInfo(folder.lockPath()).path(), folder.path());
    }

    void ownFolderIsNeverTakenOver_data() {
        QTest::addColumn<Squatter>("squatter");
        QTest::addColumn<RuntimeFolder::Problem>("problem");
        QTest::newRow("nothing there: made private")
            << Squatter::Nothing << RuntimeFolder::Problem::None;
        QTest::newRow("another user's folder")
            << Squatter::OtherUsersFolder << RuntimeFolder::Problem::OwnedByOther;
        QTest::newRow("our folder, open to others")
            << Squatter::OurFolderOpenToOthers << RuntimeFolder::Problem::OpenToOthers;
        // The target is ours and has mode 0700, so a check that followed the link would find
        // nothing wrong.
        QTest::newRow("a link to a private folder of ours")
            << Squatter::LinkToOurFolder << RuntimeFolder::Problem::SymbolicLink;
        QTest::newRow("a file") << Squatter::File << RuntimeFolder::Problem::NotAFolder;
    }

    void ownFolderIsNeverTakenOver() {
        QFETCH(Squatter, squatter);
        QFETCH(RuntimeFolder::Problem, problem);
        // With no session folder to choose, the program has to use the one in the temporary
        // folder, where the squatter waits.
        qunsetenv("XDG_RUNTIME_DIR");
        const QString path = ownFolderInTemp();
        const QByteArray native = QFile::encodeName(path);
        const QString target = scratch->filePath(QStringLiteral("target"));
        switch (squatter) {
        case Squatter::Nothing:
            break;
        case Squatter::OtherUsersFolder:
            STASHWELL_REQUIRE_ROOT_TO_PLAY_ANOTHER_USER();
            QVERIFY(::mkdir(native.constData(), 0700) == 0);
            QVERIFY(::chown(native.constData(), otherUserId, otherUserId) == 0);
            break;
        case Squatter::OurFolderOpenToOthers:
            QVERIFY(::mkdir(native.constData(), 0700) == 0);
            // The umask would cut write permission from a mode given to mkdir, so the folder is
            // opened by a separate call.
            QVERIFY(::chmod(native.constData(), 0777) == 0);
            break;
        case Squatter::LinkToOurFolder:
            QVERIFY(::mkdir(QFile::encodeName(target).constData(), 0700) == 0);
            QVERIFY(QFile::link(target, path));
            break;
        case Squatter::File: {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            break;
        }
        }
        // Taken before RuntimeFolder looks at the path, so that a silent repair of mode or owner
        // would show in the comparison further down.
        const int modeBefore = modeOf(path);
        const uid_t ownerBefore = ownerOf(path);

        const RuntimeFolder folder = RuntimeFolder::forThisUser();
        QCOMPARE(folder.path(), path);
        QCOMPARE(folder.problem(), problem);
        // The text is there exactly when there is a problem, so callers may show it without a
        // further test.
        QCOMPARE(folder.problemText().isEmpty(), problem == RuntimeFolder::Problem::None);
        if (problem == RuntimeFolder::Problem::None) {
            QCOMPARE(modeOf(path), 0700);
            QCOMPARE(ownerOf(path), ::geteuid());
            // What follows is about refusal and does not apply to a folder that was made properly.
            return;
        }
        QCOMPARE(modeOf(path), modeBefore);
        QCOMPARE(ownerOf(path), ownerBefore);

        // Neither served nor asked: no socket is made, and none is connected to.
        SingleInstance instance(scratch->filePath(QStringLiteral("data")), folder);
        QCOMPARE(instance.claim(), SingleInstance::Claim::NoRuntimeFolder);
        QCOMPARE(instance.listeningPath(), QString());
        // The claim gives up before it makes its data folder, so a refused start leaves nothing
        // behind.
        QVERIFY(!QFileInfo::exists(scratch->filePath(QStringLiteral("data"))));
        // Anything written through the link would turn up in the target.
        if (squatter == Squatter::LinkToOurFolder)
            QVERIFY(QDir(target).isEmpty());
    }

    void socketPlaceTakenByAnythingElseIsLeftAlone_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("a file") << "file";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a link to a socket of ours") << "link";
        QTest::newRow("another user's socket") << "foreign socket";
    }

    void socketPlaceTakenByAnythingElseIsLeftAlone() {
        QFETCH(QString, what);
        // The scratch folder itself serves as the runtime folder; QTemporaryDir makes it
        // accessible to its owner only, so it passes the check.
        const RuntimeFolder folder = RuntimeFolder::at(scratch->path(), false);
        QVERIFY(folder.isUsable());
        const QString socket = folder.socketPath();
        const QString elsewhere = scratch->filePath(QStringLiteral("session/elsewhere.socket"));
        if (what == QLatin1String("file")) {
            QFile file(socket);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (what == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(socket));
        } else if (what == QLatin1String("link")) {
            QVERIFY(leaveSocketFile(elsewhere));
            // The link leads to a genuine socket of this user, so the refusal must come from its
            // being a link.
            QVERIFY(QFile::link(elsewhere, socket));
        } else {
            STASHWELL_REQUIRE_ROOT_TO_PLAY_ANOTHER_USER();
            QVERIFY(leaveSocketFile(socket));
            // lchown changes the file it is given and never follows a link. The folder stays ours,
            // so only the socket's owner is wrong.
            QVERIFY(::lchown(QFile::encodeName(socket).constData(), otherUserId, otherUserId) == 0);
        }
        QVERIFY(!RuntimeFolder::socketPathIsOurs(socket));

        SingleInstance instance(scratch->filePath(QStringLiteral("data")), folder);
        QCOMPARE(instance.claim(), SingleInstance::Claim::SocketTaken);
        QCOMPARE(instance.listeningPath(), QString());
        // exists() follows links and is false for a dangling one, so the second test accepts a
        // link whatever became of its target.
        QVERIFY(QFileInfo::exists(socket) || QFileInfo(socket).isSymLink());
        // The client has to refuse on its own, without relying on the instance having refused
        // before it.
        QCOMPARE(ControlClient::send(socket, ControlCommand{ControlCommand::Kind::Hide}, 1000),
                 ControlClient::Outcome::NotOurs);
    }

    // The counterpart of the refusals above: a leftover socket file that is ours must not block a
    // new start, and the new instance listens at the same path.
    void socketPlaceOfACrashedInstanceIsTakenOver() {
        const RuntimeFolder folder = RuntimeFolder::at(scratch->path(), false);
        QVERIFY(leaveSocketFile(folder.socketPath()));
        QVERIFY(RuntimeFolder::socketPathIsOurs(folder.socketPath()));
        SingleInstance instance(scratch->filePath(QStringLiteral("data")), folder);
        QCOMPARE(instance.claim(), SingleInstance::Claim::First);
        QCOMPARE(instance.listeningPath(), folder.socketPath());
    }

    void nothingIsSentToASocketAnotherUserServes() {
        STASHWELL_REQUIRE_ROOT_TO_PLAY_ANOTHER_USER();
        const RuntimeFolder folder = RuntimeFolder::at(scratch->path(), false);
        QVERIFY(folder.isUsable());
        // The socket file is ours and in our private folder; only the kernel's word on
        // who listens tells the impostor apart.
        auto *server = new QProcess;
        // Entered in the list before it starts, so cleanup() also ends it if one of the checks
        // below fails.
        servers.append(server);
        server->start(QStringLiteral(STASHWELL_FOREIGN_SOCKET_SERVER),
                      {folder.socketPath(), QString::number(otherUserId)});
        // The helper reports once it listens. Asking earlier could fail merely because no one was
        // there yet, which would prove nothing.
        QVERIFY(server->waitForReadyRead(5000));
        QCOMPARE(server->readLine().trimmed(), QByteArray("listening"));
        // The check of the file alone passes here, so the refusal below has to come from asking
        // who serves the connection.
        QVERIFY(RuntimeFolder::socketPathIsOurs(folder.socketPath()));

        QCOMPARE(ControlClient::send(folder.socketPath(),
                                     ControlCommand{ControlCommand::Kind::Hide}, 3000),
                 ControlClient::Outcome::NotOurs);
        QVERIFY(server->waitForReadyRead(5000));
        // The helper reports on a connection it got, and the zero shows that the client left
        // without handing over its command.
        QCOMPARE(server->readLine().trimmed(), QByteArray("received 0"));

        // A second start does not take it for the running program either.
        SingleInstance second(scratch->filePath(QStringLiteral("data")), folder);
        // second never claims the place; it only asks, and must not take the stranger's socket for
        // a running instance.
        QVERIFY(!second.askRunningToShow(1000));
        QVERIFY(server->waitForReadyRead(5000));
        QCOMPARE(server->readLine().trimmed(), QByteArray("received 0"));
    }

    void aSocketOfThisUserIsAnswered() {
        const RuntimeFolder folder = RuntimeFolder::at(scratch->path(), false);
        SingleInstance first(scratch->filePath(QStringLiteral("data")), folder);
        QCOMPARE(first.claim(), SingleInstance::Claim::First);
        // Answers okay whatever the request says, since this test is about the way there and back
        // and not about the command.
        first.setRequestHandler(
            [](QByteArrayView) { return ControlCommand::okReply.toByteArray(); });
        // Starts as a failure, so Done can only come from the client thread.
        ControlClient::Outcome outcome = ControlClient::Outcome::NoAnswer;
        // The client waits for the answer, which this thread's loop gives.
        QThread *client = QThread::create([&] {
            outcome = ControlClient::send(folder.socketPath(),
                                          ControlCommand{ControlCommand::Kind::Hide}, 5000);
        });
        client->start();
        // The waiting macro keeps the event loop running, which lets first answer. Its limit is
        // twice the client's own 5000, so a client without an answer gives up before the test
        // does.
        QTRY_VERIFY_WITH_TIMEOUT(client->isFinished(), 10000);
        delete client;
        // Read only after the thread has finished, so the two threads never touch outcome at the
        // same time.
        QCOMPARE(outcome, ControlClient::Outcome::Done);
    }
};

QTEST_GUILESS_MAIN(TestRuntimeFolder)
#include "tst_runtimefolder.moc"
