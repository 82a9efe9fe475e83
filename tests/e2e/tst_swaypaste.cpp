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

    // Types `text` as a keyboard of the compositor would, into the window sway gives the
    // keyboard.
    static bool typeKeys(const QString &text) {
        QProcess wtype;
        wtype.start(QStringLiteral("wtype"), {text});
        return wtype.waitForFinished(10000) && wtype.exitStatus() == QProcess::NormalExit &&
               wtype.exitCode() == 0;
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

    void keysTypedAsThePanelAppearsStayInTheUsersWindow() {
        QFETCH(bool, nativeField);
        ProgramRun program(*home);
        QVERIFY(program.start());
        QVERIFY(program.waitForPanel(true, 20000));
        QVERIFY(program.waitForReady());
        QCOMPARE(runCommand(*home, {QStringLiteral("--hide")}).exitCode, 0);
        QVERIFY(program.waitForPanel(false));

        UserField field(nativeField, sway.socket());
        QVERIFY(field.start());
        QCOMPARE(runCommand(*home, {QStringLiteral("--show")}).exitCode, 0);
        QVERIFY(program.waitForPanel(true));
        QVERIFY(typeKeys(QStringLiteral("typed")));
        QTRY_VERIFY_WITH_TIMEOUT(field.received(QStringLiteral("typed")), 5000);

        QCOMPARE(runCommand(*home, {QStringLiteral("--quit")}).exitCode, 0);
        QVERIFY(program.waitForCleanExit());
    }
};

QTEST_GUILESS_MAIN(TestSwayPaste)
#include "tst_swaypaste.moc"
