#include "ClipboardClients.h"
#include "ProgramRun.h"
#include "model/PasteboardTypes.h"
#include "platform/Clock.h"
#include "platform/QtScheduler.h"
#include "store/HistoryStore.h"

#include <QStandardPaths>

namespace {

QStringList historyTexts(const QString &dataRoot) {
    SystemClock clock;
    QtScheduler scheduler;
    const HistoryStore store(dataRoot, clock, scheduler);
    QStringList texts;
    for (const ClipboardItem &item : store.items())
        texts << item.plainText().value_or(QString());
    return texts;
}

void putInSlot(const QString &dataRoot, int index, const QString &text) {
    SystemClock clock;
    QtScheduler scheduler;
    HistoryStore store(dataRoot, clock, scheduler);
    store.add(ClipboardItem::make({Representation{0, PasteboardTypes::plainText, text.toUtf8()}},
                                  clock.now(), QStringLiteral("Editor")));
    store.setSlot(index, store.items().first());
    store.saveNow();
}

std::optional<QString> clipboardText() {
    const std::optional<QByteArray> bytes = readWithXclip({});
    return bytes ? std::optional<QString>(QString::fromUtf8(*bytes)) : std::nullopt;
}

} // namespace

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
        putInSlot(home->dataRoot(), 0, slotText);
        ProgramRun program(*home);
        QVERIFY(program.start());
        QVERIFY(program.waitForPanel(true));

        QProcess field;
        QString fieldOutput;
        connect(&field, &QProcess::readyReadStandardOutput, this,
                [&] { fieldOutput += QString::fromUtf8(field.readAllStandardOutput()); });
        field.start(QStringLiteral(STASHWELL_TEXT_FIELD_PROBE), {});
        QVERIFY(field.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("probe-field"), 10000);

        // An empty slot arms nothing and types nothing, and is still no error.
        QCOMPARE(runCommand(*home, {QStringLiteral("--slot"), QStringLiteral("2")}).exitCode, 0);
        QTest::qWait(500);
        QVERIFY(!fieldOutput.contains(QLatin1String("text:")));

        QCOMPARE(runCommand(*home, {QStringLiteral("--slot"), QStringLiteral("1")}).exitCode, 0);
        QTRY_COMPARE_WITH_TIMEOUT(clipboardText(), std::optional<QString>(slotText), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(fieldOutput.contains(QStringLiteral("text:") + slotText), 5000);
        QCOMPARE(activeWindowName(), QStringLiteral("probe-field"));

        field.kill();
        field.waitForFinished();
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
        QTRY_COMPARE_WITH_TIMEOUT(clipboardText(), std::optional<QString>(text), 10000);
        // Inside the history's 1 s save delay: only the termination path writes it.
        QTest::qWait(500);
        const CommandRun quit = runCommand(*home, {QStringLiteral("--quit")});
        QCOMPARE(quit.exitCode, 0);
        // The command returns once the program is at its end, its files written.
        QCOMPARE(historyTexts(home->dataRoot()), QStringList{text});
        QVERIFY(program.waitForCleanExit());
        owner.end();
    }
};

QTEST_GUILESS_MAIN(TestCommandLineControl)
#include "tst_commandlinecontrol.moc"
