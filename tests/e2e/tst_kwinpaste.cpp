#include "HistoryFiles.h"
#include "KwinDesktop.h"
#include "ProgramRun.h"
#include "ToastRecorder.h"
#include "UserField.h"
#include "support/HeadlessKwin.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStandardPaths>
#include <algorithm>

namespace {

QString readEntry(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// The paste in a KDE Plasma session (headless KWin): XTEST of KWin's XWayland types into X
// windows, KWin's fake input into native ones when the program's desktop entry asks for it;
// the panel, on XWayland, takes no place in the task manager, and the keyboard only from its
// hot key.
class TestKwinPaste : public QObject {
    Q_OBJECT

    HeadlessKwin kwin;
    std::unique_ptr<KwinApplications> applications;
    std::unique_ptr<KwinKeyboard> keyboard;
    std::unique_ptr<KwinWindowList> windowList;
    std::unique_ptr<ProgramHome> home;
    bool programEntryInstalled = false;

    static QDBusConnection bus() { return QDBusConnection(QStringLiteral("kwin")); }

    static QDBusMessage componentCall(const QString &method, const QVariantList &arguments = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/component/stashwell"),
            QStringLiteral("org.kde.kglobalaccel.Component"), method);
        call.setArguments(arguments);
        return call;
    }

    // Presses a hot key as KWin sees it, once the program has registered it: "hotkey-1" the
    // panel's, "hotkey-10" slot 1's.
    static bool pressHotKey(const QString &name) {
        const bool registered = QTest::qWaitFor(
            [&name] {
                const QDBusMessage names =
                    bus().call(componentCall(QStringLiteral("shortcutNames")));
                return names.arguments().value(0).toStringList().contains(name);
            },
            10000);
        return registered &&
               bus().call(componentCall(QStringLiteral("invokeShortcut"), {name})).type() ==
                   QDBusMessage::ReplyMessage;
    }

    // Whether KWin has given the program's window the keyboard.
    bool panelIsActive(const ProgramRun &program) const {
        const std::optional<QList<KwinWindow>> windows = windowList->windows();
        return windows && std::any_of(windows->cbegin(), windows->cend(), [&](const KwinWindow &w) {
                   return w.pid == program.pid() && w.active;
               });
    }

    // The program's own desktop entry, with the build's program as Exec, installed as the
    // user's or not.
    bool setProgramEntryInstalled(bool installed) {
        if (installed == programEntryInstalled)
            return true;
        programEntryInstalled = installed;
        if (!installed)
            return applications->remove(QStringLiteral("stashwell"));
        return applications->install(
            QStringLiteral("stashwell"),
            readEntry(QStringLiteral(STASHWELL_BUILD_DESKTOP_ENTRY)).toUtf8());
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        STASHWELL_REQUIRE_KWIN(kwin);
        QVERIFY2(!kwin.dataHome().isEmpty(), "the headless KWin names no data folder");
        // The probes and xdotool are clients of KWin and its XWayland.
        qputenv("DISPLAY", kwin.display().toLocal8Bit());
        qputenv("WAYLAND_DISPLAY", kwin.socket().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
        QDBusConnection::connectToBus(kwin.busAddress(), QStringLiteral("kwin"));
        QVERIFY(bus().isConnected());
        // A run that ended early may have left the program's entry behind.
        QFile::remove(kwin.dataHome() + QStringLiteral("/applications/stashwell.desktop"));
        applications = std::make_unique<KwinApplications>(kwin.dataHome());
        QVERIFY2(applications->installOwnEntry(), "KWin grants the tests no fake input");
        keyboard = std::make_unique<KwinKeyboard>();
        QVERIFY(keyboard->isOpen());
        windowList = std::make_unique<KwinWindowList>(bus());
    }

    void cleanupTestCase() {
        windowList.reset();
        keyboard.reset();
        applications.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("kwin"));
    }

    void init() {
        home = std::make_unique<ProgramHome>();
        QVERIFY(home->isValid());
        home->setWaylandDisplay(kwin.socket());
        home->setSessionVariable(QStringLiteral("DISPLAY"), kwin.display());
        home->setSessionVariable(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), kwin.busAddress());
        home->setSessionVariable(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
        home->setSessionVariable(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    }

    void cleanup() { home.reset(); }

    void shownPanelLeavesTheKeyboardAndTheTaskManager_data() {
        QTest::addColumn<bool>("nativeField");
        QTest::newRow("XWayland field") << false;
        QTest::newRow("native field") << true;
    }

    // The panel as it shows at start, without the keyboard (the hot key and `--show` give it
    // the keyboard: tst_keyboardroad).
    void shownPanelLeavesTheKeyboardAndTheTaskManager() {
        QFETCH(bool, nativeField);
        UserField field(nativeField, kwin.socket());
        QVERIFY(field.start());
        ProgramRun program(*home);
        QVERIFY(program.start());
        QVERIFY(program.waitForPanel(true, 20000));
        // The user goes on typing as the panel appears.
        QVERIFY(keyboard->type("typed"));
        QTRY_VERIFY_WITH_TIMEOUT(field.received(QStringLiteral("typed")), 5000);

        const std::optional<QList<KwinWindow>> windows = windowList->windows();
        QVERIFY2(windows, "the KWin script did not report");
        const auto panel =
            std::find_if(windows->cbegin(), windows->cend(),
                         [&](const KwinWindow &w) { return w.pid == program.pid(); });
        QVERIFY2(panel != windows->cend(), "KWin lists no window of the program");
        QVERIFY(panel->skipTaskbar);
        QVERIFY(panel->skipPager);
        QVERIFY(!panel->active);

        QCOMPARE(runCommand(*home, {QStringLiteral("--quit")}).exitCode, 0);
        QVERIFY(program.waitForCleanExit());
    }

    // The panel's hot key as KWin fires it: the search field has the keyboard until a clip
    // is taken, then the user's window has it again. Into an X window the clip is pasted
    // (XTEST); into a native one it is only taken (Return), as KWin lends its fake input only
    // to a program whose desktop entry asks for it.
    void theHotKeyGivesTheSearchFieldTheKeyboardAndBack_data() {
        QTest::addColumn<bool>("nativeField");
        QTest::addColumn<QString>("inTheField");
        QTest::newRow("XWayland field, Ctrl+Return") << false << QStringLiteral("alpha oneback");
        QTest::newRow("native field, Return") << true << QStringLiteral("back");
    }

    void theHotKeyGivesTheSearchFieldTheKeyboardAndBack() {
        QFETCH(bool, nativeField);
        QFETCH(QString, inTheField);
        QVERIFY(setProgramEntryInstalled(false));
        HistoryFiles::add(home->dataRoot(),
                          {QStringLiteral("alpha one"), QStringLiteral("beta two"),
                           QStringLiteral("alpha three")});
        UserField field(nativeField, kwin.socket());
        QVERIFY(field.start());
        ProgramRun program(*home);
        QVERIFY(program.start());
        QVERIFY(program.waitForPanel(true, 20000));
        QVERIFY(program.waitForReady());
        QCOMPARE(runCommand(*home, {QStringLiteral("--hide")}).exitCode, 0);
        QVERIFY(program.waitForPanel(false));

        QVERIFY(pressHotKey(QStringLiteral("hotkey-1")));
        QVERIFY(program.waitForPanel(true));
        QTRY_VERIFY_WITH_TIMEOUT(panelIsActive(program), 5000);
        // "alpha" lists "alpha three" and "alpha one"; Down selects the second.
        QVERIFY(keyboard->type("alpha"));
        QVERIFY(keyboard->press(KEY_DOWN));
        if (nativeField)
            QVERIFY(keyboard->press(KEY_ENTER));
        else
            QVERIFY(keyboard->press(KEY_ENTER, {KEY_LEFTCTRL}));
        if (!nativeField)
            QTRY_VERIFY_WITH_TIMEOUT(field.received(QStringLiteral("alpha one")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!panelIsActive(program), 5000);
        QVERIFY(program.waitForPanel(true, 100));
        QVERIFY(keyboard->type("back"));
        QTRY_VERIFY_WITH_TIMEOUT(field.received(inTheField), 5000);

        QCOMPARE(runCommand(*home, {QStringLiteral("--quit")}).exitCode, 0);
        QVERIFY(program.waitForCleanExit());
    }

    void hotSlotPastesWhereKwinLetsIt_data() {
        QTest::addColumn<bool>("nativeField");
        QTest::addColumn<bool>("entryInstalled");
        QTest::addColumn<QString>("pasteRoads");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("toast");
        const QString xtestOnly = QStringLiteral("paste: XTest into XWayland windows;");
        const QString both =
            QStringLiteral("paste: XTest into XWayland windows, then KWin fake input;");
        QTest::newRow("XWayland field, XTEST")
            << false << false << xtestOnly << true << QStringLiteral("Slot 1 pasted");
        QTest::newRow("native field, fake input refused")
            << true << false << xtestOnly << false
            << QStringLiteral("Slot 1 copied — press Ctrl+V");
        QTest::newRow("native field, fake input")
            << true << true << both << true << QStringLiteral("Slot 1 pasted");
    }

    void hotSlotPastesWhereKwinLetsIt() {
        QFETCH(bool, nativeField);
        QFETCH(bool, entryInstalled);
        QFETCH(QString, pasteRoads);
        QFETCH(bool, pasted);
        QFETCH(QString, toast);
        QVERIFY(setProgramEntryInstalled(entryInstalled));
        ToastRecorder toasts(bus());
        QVERIFY(toasts.publish());

        const QString clip = QStringLiteral("kept in slot one");
        HistoryFiles::putInSlot(home->dataRoot(), 0, clip);
        ProgramRun program(*home);
        QVERIFY(program.start());
        QVERIFY(program.waitForPanel(true, 20000));
        QVERIFY(program.waitForReady());
        const CommandRun status = runCommand(*home, {QStringLiteral("--status")});
        QVERIFY2(status.standardOutput.contains(pasteRoads), qPrintable(status.standardOutput));
        // Hidden, the panel says its toasts through the desktop's notifications.
        QCOMPARE(runCommand(*home, {QStringLiteral("--hide")}).exitCode, 0);
        QVERIFY(program.waitForPanel(false));

        UserField field(nativeField, kwin.socket());
        QVERIFY(field.start());
        QVERIFY(pressHotKey(QStringLiteral("hotkey-10")));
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
};

QTEST_GUILESS_MAIN(TestKwinPaste)
#include "tst_kwinpaste.moc"
