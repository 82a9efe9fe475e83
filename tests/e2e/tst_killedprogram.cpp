#include "HistoryFiles.h"
#include "ProgramRun.h"
#include "store/StoreFiles.h"
#include "support/ClipboardClients.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <csignal>
#include <memory>

namespace {

// A change reaches the journal at most 1 s after it was made; what the kill may take is
// younger than this.
constexpr double trustedAgeSeconds = 1.2;

bool plistlibReads(const QString &path) {
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral(STASHWELL_TEST_DATA "/plist_tool.py"),
                                             QStringLiteral("read"), path});
    return python.waitForFinished(30000) && python.exitStatus() == QProcess::NormalExit &&
           python.exitCode() == 0;
}

} // namespace

// The program killed (SIGKILL, so nothing of it runs) at random moments while it captures
// copies and rewrites its history: every start after finds a history.plist any reader can
// load, and every copy made more than a moment before the kill. A few trials; the long
// campaign is bench/kill_campaign.py.
class TestKilledProgram : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "needs an X server");
    }

    void noCopyOlderThanAMomentIsLost() {
        ProgramHome home;
        QVERIFY(home.isValid());
        QRandomGenerator random(2024);
        const QString folder = QDir(home.dataRoot()).filePath(StoreFiles::folderName);
        QStringList kept;
        for (int trial = 0; trial < 3; ++trial) {
            ProgramRun program(home);
            QVERIFY(program.start());
            QVERIFY(program.waitForPanel(true));
            QTest::qWait(1000);

            // Copies of about a megabyte fill the journal past its 4 MiB mark within a
            // trial or two, so some kills come while history.plist is being rewritten.
            QElapsedTimer clock;
            clock.start();
            const qint64 killAt = 300 + random.bounded(3000);
            QList<std::pair<QString, qint64>> copies;
            ClipboardOwner owner;
            for (int index = 0; clock.elapsed() < killAt; ++index) {
                const bool large = random.bounded(3) == 0;
                const QString text = QStringLiteral("trial %1 copy %2 ").arg(trial).arg(index) +
                                     QString(large ? 900000 + random.bounded(300000) : 20, u'x');
                QFile payload(home.path("copy"));
                QVERIFY(payload.open(QIODevice::WriteOnly | QIODevice::Truncate));
                payload.write(text.toUtf8());
                payload.close();
                owner.end();
                QVERIFY(owner.startTool({QStringLiteral("--exact"),
                                         QStringLiteral("UTF8_STRING=@") + payload.fileName()}));
                // A copy's age counts from the program's asking for it, as the program cannot
                // keep what it has not been given; the owner stays long enough to give it.
                QVERIFY(QTest::qWaitFor(
                    [&] { return owner.askedTargets().contains(QStringLiteral("UTF8_STRING")); },
                    10000));
                copies.append({text.left(64), clock.elapsed()});
                QTest::qWait(int((large ? 400 : 50) + random.bounded(500)));
            }
            const qint64 killedAt = clock.elapsed();
            ::kill(pid_t(program.pid()), SIGKILL);
            QVERIFY(program.waitForEnd(10000));
            owner.end();

            const QString history = QDir(folder).filePath(StoreFiles::historyName);
            QVERIFY2(!QFileInfo::exists(history) || plistlibReads(history),
                     qPrintable(QStringLiteral("trial %1").arg(trial)));
            QStringList loaded;
            for (const QString &text : HistoryFiles::texts(home.dataRoot()))
                loaded.append(text.left(64));
            for (const auto &[text, at] : copies) {
                if (double(killedAt - at) / 1000 > trustedAgeSeconds)
                    kept.append(text);
            }
            for (const QString &text : std::as_const(kept))
                QVERIFY2(loaded.contains(text), qPrintable(text));
        }
        QVERIFY(!kept.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestKilledProgram)
#include "tst_killedprogram.moc"
