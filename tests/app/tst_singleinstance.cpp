#include "app/SingleInstance.h"

#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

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

private:
    QProcess *startProbe(const QString &mode);
    std::unique_ptr<QTemporaryDir> folder;
    QString serverName;
    QList<QProcess *> probes;
};

void TestSingleInstance::init() {
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    serverName = folder->filePath(QStringLiteral("stashwell.socket"));
}

void TestSingleInstance::cleanup() {
    for (QProcess *probe : probes) {
        probe->kill();
        probe->waitForFinished();
        delete probe;
    }
    probes.clear();
}

QProcess *TestSingleInstance::startProbe(const QString &mode) {
    auto *probe = new QProcess;
    probes.append(probe);
    probe->start(QStringLiteral(STASHWELL_SINGLE_INSTANCE_PROBE),
                 {folder->path(), serverName, mode});
    return probe;
}

void TestSingleInstance::secondStartAsksTheFirstToShowAndEnds() {
    SingleInstance first(folder->path(), serverName);
    QCOMPARE(first.claim(), SingleInstance::Claim::First);
    QSignalSpy shows(&first, &SingleInstance::showRequested);

    QProcess *second = startProbe(QStringLiteral("second"));
    QTRY_COMPARE(shows.size(), 1);
    QTRY_COMPARE(second->state(), QProcess::NotRunning);
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
}

void TestSingleInstance::firstStartOfTwoInOneProcessTakesTheLock() {
    SingleInstance first(folder->path(), serverName);
    SingleInstance second(folder->path(), serverName);
    QCOMPARE(first.claim(), SingleInstance::Claim::First);
    QCOMPARE(second.claim(), SingleInstance::Claim::AlreadyRunning);
}

void TestSingleInstance::lockOfACrashedInstanceIsTakenOver() {
    QProcess *crashed = startProbe(QStringLiteral("hold"));
    QVERIFY(crashed->waitForReadyRead(10000));
    QCOMPARE(crashed->readLine().trimmed(), QByteArray("ready"));
    // SIGKILL: the lock file and the socket stay behind, as after a crash.
    crashed->kill();
    QVERIFY(crashed->waitForFinished());
    QVERIFY(QFileInfo::exists(folder->filePath(QStringLiteral("stashwell.lock"))));
    QVERIFY(QFileInfo::exists(serverName));

    SingleInstance next(folder->path(), serverName);
    QCOMPARE(next.claim(), SingleInstance::Claim::First);
    QCOMPARE(next.listeningPath(), serverName);
    QSignalSpy shows(&next, &SingleInstance::showRequested);
    QProcess *second = startProbe(QStringLiteral("second"));
    QTRY_COMPARE(shows.size(), 1);
    QTRY_COMPARE(second->state(), QProcess::NotRunning);
    QCOMPARE(second->exitCode(), 0);
}

void TestSingleInstance::socketIsOwnerOnly() {
    SingleInstance first(folder->path(), serverName);
    QCOMPARE(first.claim(), SingleInstance::Claim::First);
    const QFileInfo socket(first.listeningPath());
    QVERIFY(socket.exists());
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(socket.permissions() & others, QFile::Permissions());
}

void TestSingleInstance::serverNameIsPrivateToTheUser() {
    const QString name = SingleInstance::serverNameForThisUser();
    QVERIFY(QFileInfo(name).isAbsolute());
    QVERIFY(QFileInfo(name).fileName().contains(QString::number(getuid())));
}

void TestSingleInstance::secondStartWithoutAnyListenerGivesUp() {
    // The lock is held but nobody listens (the first one hangs before listening).
    QLockFile lock(folder->filePath(QStringLiteral("stashwell.lock")));
    QVERIFY(lock.tryLock(0));
    SingleInstance second(folder->path(), serverName);
    QCOMPARE(second.claim(), SingleInstance::Claim::AlreadyRunning);
    QVERIFY(!second.askRunningToShow(300));
}

void TestSingleInstance::missingLockFolderIsCreatedPrivate() {
    const QString dataFolder = folder->filePath(QStringLiteral("share/Pastehold"));
    SingleInstance first(dataFolder, serverName);
    QCOMPARE(first.claim(), SingleInstance::Claim::First);
    QCOMPARE(QFileInfo(dataFolder).permissions(), QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ExeOwner | QFile::ReadUser |
                                                      QFile::WriteUser | QFile::ExeUser);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
