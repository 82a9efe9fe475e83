#include "HistoryFiles.h"
#include "ProgramRun.h"
#include "ToastRecorder.h"
#include "UserField.h"
#include "panel/PanelGeometry.h"
#include "support/NestedWeston.h"

#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Where weston shows each surface on its output, from its scene graph: the bounds of every
// view ("position: (x, y) -> (x2, y2)").
QList<QRect> westonViews(const QString &waylandDisplay) {
    QProcess debug;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay);
    debug.setProcessEnvironment(environment);
    debug.start(QStringLiteral("weston-debug"), {QStringLiteral("scene-graph")});
    if (!debug.waitForFinished(10000))
        return {};
    static const QRegularExpression position(
        QStringLiteral(R"(position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\))"));
    QList<QRect> views;
    auto matches = position.globalMatch(QString::fromUtf8(debug.readAllStandardOutput()));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QPoint topLeft(match.captured(1).toInt(), match.captured(2).toInt());
        const QPoint end(match.captured(3).toInt(), match.captured(4).toInt());
        views.append(QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y())));
    }
    return views;
}

// An X window as xwininfo describes it: its size, its place in its parent, the parent.
struct XWindow {
    QRect inParent;
    QString parent;
};

XWindow xWindow(const QString &id) {
    const QString info = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    const QString tree =
        runTool(QStringLiteral("xwininfo"), {QStringLiteral("-tree"), QStringLiteral("-id"), id});
    const auto number = [&info](const char *label) {
        const QRegularExpression field(QLatin1String(label) + QStringLiteral(R"(:\s+(-?\d+))"));
        return field.match(info).captured(1).toInt();
    };
    return {QRect(number("Relative upper-left X"), number("Relative upper-left Y"), number("Width"),
                  number("Height")),
            QRegularExpression(QStringLiteral(R"(Parent window id: (0x[0-9a-f]+))"))
                .match(tree)
                .captured(1)};
}

// Where the panel shows on weston's output: the view of its frame, less the frame's margins.
// Empty until weston shows it.
QRect panelOnOutput(const QString &waylandDisplay, const QString &panelWindow) {
    const XWindow panel = xWindow(panelWindow);
    const XWindow frame = xWindow(panel.parent);
    for (const QRect &view : westonViews(waylandDisplay)) {
        if (view.size() == frame.inParent.size())
            return QRect(view.topLeft() + panel.inParent.topLeft(), panel.inParent.size());
    }
    return {};
}

} // namespace

// The program in a weston session, whose compositor offers no clipboard control and no
// keyboard of its own: the clipboard and the paste go through its XWayland, where the panel
// is; a native window gets the "press Ctrl+V" toast. GNOME (no headless gnome-shell here)
// leaves the program the same roads, which it picks by what the compositor offers.
class TestWestonSession : public QObject {
    Q_OBJECT

    QString outerDisplay = qEnvironmentVariable("DISPLAY");
    NestedWeston weston;
    std::unique_ptr<ProgramHome> home;
    const QRect output{0, 0, 1280, 800};

    // Types `text` on the keyboard of weston's seat: the tests' X server, in weston's window.
    bool typeKeys(const QString &text) const {
        QProcess xdotool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), outerDisplay);
        xdotool.setProcessEnvironment(environment);
        xdotool.start(QStringLiteral("xdotool"),
                      {QStringLiteral("search"), QStringLiteral("--class"),
                       QStringLiteral("^Weston Compositor$"), QStringLiteral("windowactivate"),
                       QStringLiteral("--sync"), QStringLiteral("type"), text});
        return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
    }

    bool startProgram(ProgramRun &program) {
        return program.start() && program.waitForPanel(true, 20000) && program.waitForReady();
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(!outerDisplay.isEmpty(), "needs an X server");
        STASHWELL_REQUIRE_WESTON(weston);
        // The probes, xdotool and xwininfo are clients of weston and its XWayland.
        qputenv("DISPLAY", weston.display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }

    void init() {
        home = std::make_unique<ProgramHome>();
        QVERIFY(home->isValid());
        home->setWaylandDisplay(weston.socket());
        home->setSessionVariable(QStringLiteral("DISPLAY"), weston.display());
    }

    void cleanup() { home.reset(); }

    void panelLiesWithinTheOutput_data() {
        QTest::addColumn<bool>("shownAgain");
        QTest::addColumn<bool>("resized");
        QTest::newRow("first shown") << false << false;
        QTest::newRow("shown again") << true << false;
        // The panel resizes itself (collapsed, expanded): weston answers it as a move.
        QTest::newRow("resized, shown again") << true << true;
    }

    void panelLiesWithinTheOutput() {
        QFETCH(bool, shownAgain);
        QFETCH(bool, resized);
        ProgramRun program(*home);
        QVERIFY(startProgram(program));
        const QString panel = program.panelWindow();
        QSize size = PanelGeometry::initialSize;
        if (resized) {
            size.setHeight(size.height() - 40);
            runTool(QStringLiteral("xdotool"),
                    {QStringLiteral("windowsize"), QStringLiteral("--sync"), panel,
                     QString::number(size.width()), QString::number(size.height())});
        }
        if (shownAgain) {
            QCOMPARE(runCommand(*home, {QStringLiteral("--hide")}).exitCode, 0);
            QVERIFY(program.waitForPanel(false));
            QCOMPARE(runCommand(*home, {QStringLiteral("--show")}).exitCode, 0);
            QVERIFY(program.waitForPanel(true));
        }

        QRect shown;
        QTRY_VERIFY_WITH_TIMEOUT((shown = panelOnOutput(weston.socket(), panel)).size() == size,
                                 10000);
        QVERIFY2(output.contains(shown), qPrintable(QStringLiteral("panel at %1,%2 %3x%4")
                                                        .arg(shown.x())
                                                        .arg(shown.y())
                                                        .arg(shown.width())
                                                        .arg(shown.height())));
        // Its first place is the same distance from the right edge as on other desktops.
        QCOMPARE(output.right() - shown.right(), PanelGeometry::firstRunInset);

        QCOMPARE(runCommand(*home, {QStringLiteral("--quit")}).exitCode, 0);
        QVERIFY(program.waitForCleanExit());
    }

    void hotSlotPastesThroughXWayland_data() {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<bool>("nativeField");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("toast");
        for (const QString &desktop : {QString(), QStringLiteral("GNOME")}) {
            const QByteArray name = desktop.isEmpty() ? "weston" : "GNOME-like";
            QTest::newRow(name + ", XWayland field")
                << desktop << false << true << QStringLiteral("Slot 1 pasted");
            QTest::newRow(name + ", native field")
                << desktop << true << false << QStringLiteral("Slot 1 copied — press Ctrl+V");
        }
    }

    void hotSlotPastesThroughXWayland() {
        QFETCH(QString, desktop);
        QFETCH(bool, nativeField);
        QFETCH(bool, pasted);
        QFETCH(QString, toast);
        if (!desktop.isEmpty())
            home->setSessionVariable(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
        ToastRecorder toasts(QDBusConnection::sessionBus());
        QVERIFY(toasts.publish());

        const QString clip = QStringLiteral("kept in slot one");
        HistoryFiles::putInSlot(home->dataRoot(), 0, clip);
        ProgramRun program(*home);
        QVERIFY(startProgram(program));
        const CommandRun status = runCommand(*home, {QStringLiteral("--status")});
        for (const char *part :
             {"clipboard: X11 selections of XWayland", "paste: XTest into XWayland windows;"})
            QVERIFY2(status.standardOutput.contains(QLatin1String(part)),
                     qPrintable(status.standardOutput));
        // Hidden, the panel says its toasts through the desktop's notifications.
        QCOMPARE(runCommand(*home, {QStringLiteral("--hide")}).exitCode, 0);
        QVERIFY(program.waitForPanel(false));

        UserField field(nativeField, weston.socket());
        QVERIFY(field.start());
        QCOMPARE(runCommand(*home, {QStringLiteral("--slot"), QStringLiteral("1")}).exitCode, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!toasts.texts.isEmpty(), 5000);
        QCOMPARE(toasts.texts.first(), toast);
        if (pasted)
            QTRY_VERIFY_WITH_TIMEOUT(field.received(clip), 5000);

        QCOMPARE(runCommand(*home, {QStringLiteral("--quit")}).exitCode, 0);
        QVERIFY(program.waitForCleanExit());
        // What the program said before it ended has been delivered by the bus.
        QTest::qWait(200);
        QCOMPARE(toasts.texts, QStringList{toast});
        if (!pasted)
            QVERIFY(!field.receivedAnything());
    }

    void keysTypedAsThePanelAppearsStayInTheUsersWindow_data() {
        QTest::addColumn<bool>("nativeField");
        QTest::newRow("XWayland field") << false;
        QTest::newRow("native field") << true;
    }

    // The panel as it shows at start, without the keyboard (the hot key and `--show` give it
    // the keyboard: tst_keyboardroad).
    void keysTypedAsThePanelAppearsStayInTheUsersWindow() {
        QFETCH(bool, nativeField);
        UserField field(nativeField, weston.socket());
        QVERIFY(field.start());
        ProgramRun program(*home);
        QVERIFY(program.start());
        QVERIFY(program.waitForPanel(true, 20000));
        QVERIFY(typeKeys(QStringLiteral("typed")));
        QTRY_VERIFY_WITH_TIMEOUT(field.received(QStringLiteral("typed")), 5000);

        QCOMPARE(runCommand(*home, {QStringLiteral("--quit")}).exitCode, 0);
        QVERIFY(program.waitForCleanExit());
    }
};

QTEST_GUILESS_MAIN(TestWestonSession)
#include "tst_westonsession.moc"
