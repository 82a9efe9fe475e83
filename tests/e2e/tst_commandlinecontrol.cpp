#include "HistoryFiles.h"
#include "ProgramRun.h"
#include "support/ClipboardClients.h"
#include "support/TextFieldProcess.h"

#include <QStandardPaths>

// `stashwell --toggle`, `--show`, `--hide`, `--slot N` and `--quit`: the real binary
// controlling the real program through its socket, under a real X server.
class TestCommandLineControl : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramHome> home;

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "needs an X server");
    }

    void init() {
        home = std::make_unique<ProgramHome>();
        QVERIFY(home->isValid());
    }

    void cleanup() { home.reset(); }

    void helpListsTheActions() {
        const CommandRun help = runCommand(*home, {QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.standardOutput.startsWith(QLatin1String("Usage: stashwell [options]")));
        for (const char *option : {"--toggle", "--show", "--hide", "--slot <N>", "--quit"})
            QVERIFY2(help.standardOutput.contains(QLatin1String(option)), option);
    }

    void wrongUsageIsAnError_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("slot 9") << QStringList{"--slot", "9"};
        QTest::newRow("two actions") << QStringList{"--show", "--quit"};
        QTest::newRow("unknown option") << QStringList{"--paste"};
    }

    void wrongUsageIsAnError() {
        QFETCH(QStringList, arguments);
        const CommandRun run = runCommand(*home, arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.standardError.contains(QLatin1String("--help")));
    }

    void withoutARunningProgramActionsFail_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("hide") << QStringList{"--hide"};
        QTest::newRow("slot") << QStringList{"--slot", "1"};
        QTest::newRow("quit") << QStringList{"--quit"};
    }

    void withoutARunningProgramActionsFail() {
        QFETCH(QStringList, arguments);
        const CommandRun run = runCommand(*home, arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.standardError.contains(QLatin1String("not running")),
                 qPrintable(run.standardError));
        // Nothing was started on the way.
        QVERIFY(!QFileInfo::exists(QDir(home->dataRoot()).filePath(QStringLiteral("Pastehold"))));
    }

    void panelActionsShowAndHideThePanel() {
        ProgramRun program(*home);
        QVERIFY(program.start());
        QVERIFY(program.waitForPanel(true));

        QCOMPARE(runCommand(*home, {QStringLiteral("--hide")}).exitCode, 0);
        QVERIFY(program.waitForPanel(false, 5000));
        // Hiding a hidden panel leaves it hidden (no toggle).
        QCOMPARE(runCommand(*home, {QStringLiteral("--hide")}).exitCode, 0);
        QTest::qWait(300);
        QVERIFY(program.waitForPanel(false, 100));
        QCOMPARE(runCommand(*home, {QStringLiteral("--show")}).exitCode, 0);
        QVERIFY(program.waitForPanel(true, 5000));
        QCOMPARE(runCommand(*home, {QStringLiteral("--show")}).exitCode, 0);
        QTest::qWait(300);
        QVERIFY(program.waitForPanel(true, 100));
        QCOMPARE(runCommand(*home, {QStringLiteral("--toggle")}).exitCode, 0);
        QVERIFY(program.waitForPanel(false, 5000));
        QCOMPARE(runCommand(*home, {QStringLiteral("--toggle")}).exitCode, 0);
        QVERIFY(program.waitForPanel(true, 5000));
        QVERIFY(program.endBySignal(SIGTERM));
    }

    void showStartsTheProgramWhenNoneRuns() {
        ProgramRun program(*home);
        QVERIFY(program.start({QStringLiteral("--show")}));
        QVERIFY(program.waitForPanel(true));
        QVERIFY(program.isRunning());
        QCOMPARE(runCommand(*home, {QStringLiteral("--quit")}).exitCode, 0);
        QVERIFY(program.waitForCleanExit());
    }

    void slotArmsAndPastesIntoTheFocusedField() {
        const QString slotText = QStringLiteral("fired from the command line");
        HistoryFiles::putInSlot(home->dataRoot(), 0, slotText);
        ProgramRun program(*home);
        QVERIFY(program.start());
        QVERIFY(program.waitForPanel(true));

        TextFieldProcess field;
        QVERIFY(field.start(QStringLiteral("probe-field")));

        // An empty slot arms nothing and types nothing, and is still no error.
        QCOMPARE(runCommand(*home, {QStringLiteral("--slot"), QStringLiteral("2")}).exitCode, 0);
        QTest::qWait(500);
        QVERIFY(!field.receivedAnything());

        QCOMPARE(runCommand(*home, {QStringLiteral("--slot"), QStringLiteral("1")}).exitCode, 0);
        QTRY_COMPARE_WITH_TIMEOUT(clipboardTextByXclip(), std::optional<QString>(slotText), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(field.received(slotText), 5000);
        QCOMPARE(activeWindowName(), QStringLiteral("probe-field"));

        field.close();
        QVERIFY(program.endBySignal(SIGTERM));
    }

    void quitSavesBeforeItReturns() {
        ProgramRun program(*home);
        QVERIFY(program.start());
        QVERIFY(program.waitForPanel(true));
        QTest::qWait(1500);

        const QString text = QStringLiteral("copied just before --quit");
        ClipboardOwner owner;
        owner.startXclip(QStringLiteral("UTF8_STRING"), text.toUtf8());
        QTRY_COMPARE_WITH_TIMEOUT(clipboardTextByXclip(), std::optional<QString>(text), 10000);
        // Inside the history's 1 s save delay: only the termination path writes it.
        QTest::qWait(500);
        const CommandRun quit = runCommand(*home, {QStringLiteral("--quit")});
        QCOMPARE(quit.exitCode, 0);
        // The command returns once the program is at its end, its files written.
        QCOMPARE(HistoryFiles::texts(home->dataRoot()), QStringList{text});
        QVERIFY(program.waitForCleanExit());
        owner.end();
    }

    // The data folder renamed while the program runs: the copies made since cannot be
    // written, and --quit says so instead of claiming the files were written.
    void quitSaysWhenTheHistoryCouldNotBeSaved() {
        ProgramRun program(*home);
        QVERIFY(program.start());
        QVERIFY(program.waitForPanel(true));
        QTest::qWait(1500);
        const QString folder = QDir(home->dataRoot()).filePath(QStringLiteral("Pastehold"));
        QVERIFY(QDir().rename(folder, folder + QStringLiteral("-moved")));

        const QString text = QStringLiteral("copied after the folder was renamed");
        ClipboardOwner owner;
        owner.startXclip(QStringLiteral("UTF8_STRING"), text.toUtf8());
        QTRY_COMPARE_WITH_TIMEOUT(clipboardTextByXclip(), std::optional<QString>(text), 10000);
        QTest::qWait(1500);
        const CommandRun quit = runCommand(*home, {QStringLiteral("--quit")});
        QCOMPARE(quit.exitCode, 1);
        QVERIFY2(quit.standardError.contains(QLatin1String("could not save the history: the "
                                                           "data folder is gone")),
                 qPrintable(quit.standardError));
        // The program still ends, by the road it was asked to.
        QVERIFY(program.waitForEnd(10000));
        owner.end();
    }
};

QTEST_GUILESS_MAIN(TestCommandLineControl)
#include "tst_commandlinecontrol.moc"
