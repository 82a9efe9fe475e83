#include "HistoryFiles.h"
#include "ProgramRun.h"
#include "UserField.h"
#include "support/HeadlessSway.h"

#include <QStandardPaths>

// The program in a sway session with its XWayland, as a desktop session has it: the panel
// on XWayland, the paste through sway's virtual keyboard after the toplevel list gave the
// user's window the keyboard back, XWayland's windows and native ones alike.
class TestSwayPaste : public QObject {
    Q_OBJECT

    HeadlessSway sway{HeadlessSway::Xwayland::On};
    std::unique_ptr<ProgramHome> home;

    // Types as a keyboard of the compositor would, into the window sway gives the keyboard:
    // wtype's arguments (texts, and -k key, -M/-m modifier down/up), one keyboard for all.
    static bool typeKeys(const QStringList &keys) {
        QProcess wtype;
        wtype.start(QStringLiteral("wtype"), keys);
        return wtype.waitForFinished(10000) && wtype.exitStatus() == QProcess::NormalExit &&
               wtype.exitCode() == 0;
    }

    // sway's X window manager names the X window it gives the keyboard.
    static bool panelHasTheKeyboard(const ProgramRun &program) {
        return QTest::qWaitFor(
            [&] {
                return runTool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}) ==
                       program.panelWindow();
            },
            5000);
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        STASHWELL_REQUIRE_SWAY(sway);
        QVERIFY2(!sway.display().isEmpty(), "sway started no XWayland");
        // The probes, xdotool and wtype are clients of sway and its XWayland.
        qputenv("DISPLAY", sway.display().toLocal8Bit());
        qputenv("WAYLAND_DISPLAY", sway.socket().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }

    void init() {
        home = std::make_unique<ProgramHome>();
        QVERIFY(home->isValid());
        home->setWaylandDisplay(sway.socket());
        home->setSessionVariable(QStringLiteral("DISPLAY"), sway.display());
        home->setSessionVariable(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("sway"));
    }

    void cleanup() { home.reset(); }

    void slotIsPastedIntoTheUsersWindow_data() {
        QTest::addColumn<bool>("nativeField");
        QTest::newRow("XWayland field") << false;
        QTest::newRow("native field") << true;
    }

    void slotIsPastedIntoTheUsersWindow() {
        QFETCH(bool, nativeField);
        const QString clip = QStringLiteral("kept in slot one");
        HistoryFiles::putInSlot(home->dataRoot(), 0, clip);
        ProgramRun program(*home);
        QVERIFY(program.start());
        QVERIFY(program.waitForPanel(true, 20000));
        QVERIFY(program.waitForReady());
        const CommandRun status = runCommand(*home, {QStringLiteral("--status")});
        QVERIFY2(status.standardOutput.contains(QLatin1String("paste: Wayland virtual keyboard;")),
                 qPrintable(status.standardOutput));

        UserField field(nativeField, sway.socket());
        QVERIFY(field.start());
        QCOMPARE(runCommand(*home, {QStringLiteral("--slot"), QStringLiteral("1")}).exitCode, 0);
        QTRY_VERIFY_WITH_TIMEOUT(field.received(clip), 5000);

        QCOMPARE(runCommand(*home, {QStringLiteral("--quit")}).exitCode, 0);
        QVERIFY(program.waitForCleanExit());
    }

    void keysTypedAsThePanelAppearsStayInTheUsersWindow_data() {
        QTest::addColumn<bool>("nativeField");
        QTest::newRow("XWayland field") << false;
        QTest::newRow("native field") << true;
    }

    // The panel shown at start: sway gives it the keyboard as it maps it, and the program
    // gives it back as it draws its first frame.
    void keysTypedAsThePanelAppearsStayInTheUsersWindow() {
        QFETCH(bool, nativeField);
        UserField field(nativeField, sway.socket());
        QVERIFY(field.start());
        ProgramRun program(*home);
        QVERIFY(program.start());
        QVERIFY(program.waitForPanel(true, 20000));
        QVERIFY(program.waitForReady());
        QVERIFY(typeKeys({QStringLiteral("typed")}));
        QTRY_VERIFY_WITH_TIMEOUT(field.received(QStringLiteral("typed")), 5000);

        QCOMPARE(runCommand(*home, {QStringLiteral("--quit")}).exitCode, 0);
        QVERIFY(program.waitForCleanExit());
    }

    // `stashwell --show`, which a sway key binding runs: the search field has the keyboard
    // until a clip is pasted or the panel hides, then the user's window has it again.
    void theKeyboardRoadPastesAndGivesTheKeyboardBack_data() {
        QTest::addColumn<bool>("nativeField");
        QTest::newRow("XWayland field") << false;
        QTest::newRow("native field") << true;
    }

    void theKeyboardRoadPastesAndGivesTheKeyboardBack() {
        QFETCH(bool, nativeField);
        HistoryFiles::add(home->dataRoot(),
                          {QStringLiteral("alpha one"), QStringLiteral("beta two"),
                           QStringLiteral("alpha three")});
        UserField field(nativeField, sway.socket());
        QVERIFY(field.start());
        ProgramRun program(*home);
        QVERIFY(program.start());
        QVERIFY(program.waitForPanel(true, 20000));
        QVERIFY(program.waitForReady());
        QCOMPARE(runCommand(*home, {QStringLiteral("--hide")}).exitCode, 0);
        QVERIFY(program.waitForPanel(false));

        QCOMPARE(runCommand(*home, {QStringLiteral("--show")}).exitCode, 0);
        QVERIFY(program.waitForPanel(true));
        QVERIFY(panelHasTheKeyboard(program));
        // "alpha" lists "alpha three" and "alpha one"; Down selects the second.
        QVERIFY(typeKeys({QStringLiteral("alpha"), QStringLiteral("-k"), QStringLiteral("Down"),
                          QStringLiteral("-M"), QStringLiteral("ctrl"), QStringLiteral("-k"),
                          QStringLiteral("Return"), QStringLiteral("-m"), QStringLiteral("ctrl")}));
        QTRY_VERIFY_WITH_TIMEOUT(field.received(QStringLiteral("alpha one")), 5000);
        QVERIFY(program.waitForPanel(true, 100));

        QCOMPARE(runCommand(*home, {QStringLiteral("--show")}).exitCode, 0);
        QVERIFY(panelHasTheKeyboard(program));
        QVERIFY(typeKeys({QStringLiteral("zzz"), QStringLiteral("-k"), QStringLiteral("Escape"),
                          QStringLiteral("-k"), QStringLiteral("Escape")}));
        QVERIFY(program.waitForPanel(false));
        QVERIFY(typeKeys({QStringLiteral(" back")}));
        QTRY_VERIFY_WITH_TIMEOUT(field.received(QStringLiteral("alpha one back")), 5000);

        QCOMPARE(runCommand(*home, {QStringLiteral("--quit")}).exitCode, 0);
        QVERIFY(program.waitForCleanExit());
    }
};

QTEST_GUILESS_MAIN(TestSwayPaste)
#include "tst_swaypaste.moc"
