#include "HistoryFiles.h"
#include "ProgramRun.h"
#include "model/PasteboardTypes.h"
#include "support/HeadlessSway.h"
#include "support/WaylandClients.h"
#include "support/WaylandTextField.h"

#include <QStandardPaths>

// The real program in a Wayland session: the clipboard through the compositor's data
// control, the paste through its virtual keyboard, into a native Wayland text field.
// The panel and tray stay on the X server the tests provide.
class TestWaylandSession : public QObject {
    Q_OBJECT

    HeadlessSway sway;
    std::unique_ptr<ProgramHome> home;

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "needs an X server");
        STASHWELL_REQUIRE_SWAY(sway);
        qputenv("WAYLAND_DISPLAY", sway.socket().toLocal8Bit());
    }

    void init() {
        home = std::make_unique<ProgramHome>();
        QVERIFY(home->isValid());
        home->setWaylandDisplay(sway.socket());
    }

    void cleanup() { home.reset(); }

    void copiesOfWaylandClientsAreCaptured() {
        ProgramRun program(*home);
        QVERIFY(program.start());
        QVERIFY(program.waitForPanel(true));
        QVERIFY(program.waitForReady());

        // Each copy is saved before the next is made: the first as the new history.plist,
        // the second as a record of the journal beside it.
        WlCopy first(QStringLiteral("text/plain"), "copied in a Wayland client");
        QTRY_COMPARE_WITH_TIMEOUT(HistoryFiles::textsSavedSoFar(home->dataRoot()),
                                  QStringList{QStringLiteral("copied in a Wayland client")}, 10000);
        const qint64 journalBefore = HistoryFiles::journalBytes(home->dataRoot());
        WlCopy second(QStringLiteral("text/html"), "<b>and some HTML</b>");
        const QStringList both{QStringLiteral("<b>and some HTML</b>"),
                               QStringLiteral("copied in a Wayland client")};
        QTRY_VERIFY_WITH_TIMEOUT(HistoryFiles::journalBytes(home->dataRoot()) > journalBefore,
                                 10000);
        QCOMPARE(runCommand(*home, {QStringLiteral("--quit")}).exitCode, 0);
        QVERIFY(program.waitForCleanExit());
        QCOMPARE(HistoryFiles::texts(home->dataRoot()), both);
    }

    void statusNamesTheWaylandBackends() {
        ProgramRun program(*home);
        QVERIFY(program.start());
        QVERIFY(program.waitForPanel(true));
        const CommandRun status = runCommand(*home, {QStringLiteral("--status")});
        QCOMPARE(status.exitCode, 0);
        for (const char *part : {"session: Wayland (sway);",
                                 "clipboard: Wayland data control (zwlr_data_control_manager_v1);",
                                 "paste: Wayland virtual keyboard;",
                                 "frontmost application: Wayland foreign toplevels\n"})
            QVERIFY2(status.standardOutput.contains(QLatin1String(part)),
                     qPrintable(status.standardOutput));
        QVERIFY(program.endBySignal(SIGTERM));
    }

    void slotIsArmedAndPastedIntoAWaylandTextField() {
        const QString slotText = QStringLiteral("typed by the virtual keyboard");
        HistoryFiles::putInSlot(home->dataRoot(), 0, slotText);
        ProgramRun program(*home);
        QVERIFY(program.start());
        QVERIFY(program.waitForPanel(true));

        WaylandTextField field(sway.socket());
        QVERIFY(field.waitForFocus());

        QCOMPARE(runCommand(*home, {QStringLiteral("--slot"), QStringLiteral("1")}).exitCode, 0);
        // Armed: every Wayland client reads the slot's text, and the marker.
        QTRY_COMPARE_WITH_TIMEOUT(wlPaste(QStringLiteral("text/plain")),
                                  std::optional<QByteArray>(slotText.toUtf8()), 5000);
        QVERIFY(wlPasteTypes().contains(PasteboardTypes::internalMarker));
        // Pasted: Control+V reached the focused field.
        QTRY_VERIFY_WITH_TIMEOUT(field.received(slotText), 5000);

        // The arming itself is no copy to record: the history holds the one clip still.
        QTest::qWait(500);
        QCOMPARE(runCommand(*home, {QStringLiteral("--quit")}).exitCode, 0);
        QVERIFY(program.waitForCleanExit());
        QCOMPARE(HistoryFiles::texts(home->dataRoot()), QStringList{slotText});
    }

    void hotKeysFallBackToGrabsOfTheXServer() {
        // No desktop portal with global shortcuts here (the tests' bus starts none, and the
        // installed one offers them only to KDE): the X11 grabs are the road, and fire
        // where the X server has the keyboard.
        ProgramRun program(*home);
        QVERIFY(program.start());
        QVERIFY(program.waitForPanel(true));
        QTest::qWait(500);
        pressKeys(QStringLiteral("ctrl+super+v"));
        QVERIFY(program.waitForPanel(false));
        pressKeys(QStringLiteral("ctrl+super+v"));
        QVERIFY(program.waitForPanel(true));
        QCOMPARE(runCommand(*home, {QStringLiteral("--quit")}).exitCode, 0);
        QVERIFY(program.waitForCleanExit());
    }
};

QTEST_GUILESS_MAIN(TestWaylandSession)
#include "tst_waylandsession.moc"
