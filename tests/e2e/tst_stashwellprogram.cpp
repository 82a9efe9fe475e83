#include "HistoryFiles.h"
#include "PrivateXServer.h"
#include "ProgramRun.h"
#include "store/StoreFiles.h"
#include "support/ClipboardClients.h"
#include "support/TextFieldProcess.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

constexpr xcb_keysym_t superLeft = 0xffeb;
constexpr int mod4Row = 6; // Shift, Lock, Control, Mod1 … Mod5

// The hot keys hold Super, which the X server must have as Mod4 (the modifier the
// program grabs with) for xdotool's presses to match the grabs.
bool superIsMod4() {
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(connection);
    xcb_keycode_t *superCodes = xcb_key_symbols_get_keycode(symbols, superLeft);
    xcb_get_modifier_mapping_reply_t *mapping =
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
    bool found = false;
    if (mapping && superCodes) {
        const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(mapping);
        const int perRow = mapping->keycodes_per_modifier;
        for (int i = 0; i < perRow; ++i) {
            for (const xcb_keycode_t *super = superCodes; *super; ++super)
                found = found || codes[mod4Row * perRow + i] == *super;
        }
    }
    free(mapping);
    free(superCodes);
    xcb_key_symbols_free(symbols);
    xcb_disconnect(connection);
    return found;
}

// Owns the clipboard with `text` through xclip, and waits until a reader gets it.
bool copyWithXclip(ClipboardOwner &owner, const QString &text) {
    owner.startXclip(QStringLiteral("UTF8_STRING"), text.toUtf8());
    return QTest::qWaitFor([&] { return clipboardTextByXclip() == text; }, 10000);
}

} // namespace

// The whole program as the user meets it: the real binary under a real X server with a
// window manager and a tray host, driven by other X clients.
class TestStashwellProgram : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramHome> home;

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "needs an X server");
        QVERIFY2(superIsMod4(), "the X server must map Super_L to Mod4");
    }

    void init() {
        home = std::make_unique<ProgramHome>();
        QVERIFY(home->isValid());
    }

    void cleanup() { home.reset(); }

    void hotKeyTogglesThePanel() {
        ProgramRun program(*home);
        QVERIFY(program.start());
        // The panel is on screen after every start.
        QVERIFY(program.waitForPanel(true));
        pressKeys(QStringLiteral("ctrl+super+v"));
        QVERIFY(program.waitForPanel(false, 5000));
        pressKeys(QStringLiteral("ctrl+super+v"));
        QVERIFY(program.waitForPanel(true, 5000));
        QVERIFY(program.endBySignal(SIGTERM));
    }

    void slotKeyPastesIntoTheFocusedField() {
        const QString slotText = QStringLiteral("kept in the third slot");
        HistoryFiles::putInSlot(home->dataRoot(), 2, slotText);
        ProgramRun program(*home);
        QVERIFY(program.start());
        QVERIFY(program.waitForPanel(true));

        TextFieldProcess field;
        QVERIFY(field.start(QStringLiteral("probe-field")));

        // Slot 1 is empty: nothing is armed, nothing is typed.
        pressKeys(QStringLiteral("ctrl+super+1"));
        QTest::qWait(500);
        QVERIFY(!field.receivedAnything());

        pressKeys(QStringLiteral("ctrl+super+3"));
        QTRY_COMPARE_WITH_TIMEOUT(clipboardTextByXclip(), std::optional<QString>(slotText), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(field.received(slotText), 5000);
        QCOMPARE(activeWindowName(), QStringLiteral("probe-field"));

        field.close();
        QVERIFY(program.endBySignal(SIGTERM));
    }

    void copyIsOnDiskAfterQuittingBySignal_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void copyIsOnDiskAfterQuittingBySignal() {
        QFETCH(int, signal);
        ProgramRun program(*home);
        QVERIFY(program.start());
        QVERIFY(program.waitForPanel(true));
        // The panel's scene is still being built when its window maps; a copy made then
        // waits for it.
        QVERIFY(program.waitForReady());

        const QString text = QStringLiteral("copied just before the end");
        ClipboardOwner owner;
        QVERIFY(copyWithXclip(owner, text));
        // The copy is captured at once and the history saved 1 s after a change: quitting
        // now, before that save, must still leave the copy on disk.
        QTest::qWait(500);
        QVERIFY(program.endBySignal(signal));
        owner.end();

        const QDir folder(QDir(home->dataRoot()).filePath(StoreFiles::folderName));
        for (const QString &name :
             {StoreFiles::historyName, StoreFiles::slotsName, StoreFiles::slotSetsName})
            QVERIFY2(folder.exists(name), qPrintable(name));
        // history.plist alone holds the history after a quit: no journal is left.
        QVERIFY(!folder.exists(StoreFiles::journalName));
        QCOMPARE(HistoryFiles::texts(home->dataRoot()), QStringList{text});
    }

    // Without a session manager the end of a session is the X server going away: Qt then
    // ends the program with exit(1), from inside the event loop. The copy made just before
    // must be on disk all the same.
    void copyIsOnDiskWhenTheXServerGoesAway() {
        PrivateXServer server;
        QVERIFY(server.start());
        // This test process has no X connection of its own: every client it starts from
        // here on (the program, xclip, xdotool) meets the private server.
        const QByteArray sharedDisplay = qgetenv("DISPLAY");
        qputenv("DISPLAY", server.display());
        const auto restoreDisplay = qScopeGuard([&] { qputenv("DISPLAY", sharedDisplay); });

        ProgramRun program(*home);
        QVERIFY(program.start());
        QVERIFY(program.waitForPanel(true, 30000));
        QVERIFY(program.waitForReady());

        const QString text = QStringLiteral("copied as the session ended");
        ClipboardOwner owner;
        QVERIFY(copyWithXclip(owner, text));
        // Inside the second the history waits before it is saved.
        QTest::qWait(500);
        server.end();
        QVERIFY(program.waitForEnd(10000));
        owner.end();

        const QDir folder(QDir(home->dataRoot()).filePath(StoreFiles::folderName));
        QVERIFY(!folder.exists(StoreFiles::journalName));
        QCOMPARE(HistoryFiles::texts(home->dataRoot()), QStringList{text});
    }

    // A desktop without a tray host (GNOME has none; here an X server of the test's own): the
    // start says where the tray menu's own entries are. With the shared server's tray host
    // the start says nothing of it (statusTellsWhatTheStartSaid reads its first line).
    void withoutATrayHostTheStartSaysWhereTheTrayEntriesAre() {
        PrivateXServer server;
        QVERIFY(server.start());
        const QByteArray sharedDisplay = qgetenv("DISPLAY");
        qputenv("DISPLAY", server.display());
        const auto restoreDisplay = qScopeGuard([&] { qputenv("DISPLAY", sharedDisplay); });

        ProgramRun program(*home);
        program.captureStandardError();
        QVERIFY(program.start());
        QStringList lines;
        while (lines.isEmpty() || !lines.last().startsWith(QLatin1String("stashwell: session:"))) {
            const QString line = program.standardErrorLine(30000);
            QVERIFY2(!line.isEmpty(), qPrintable(lines.join(u'\n')));
            lines.append(line);
        }
        const QStringList said = lines.filter(QStringLiteral("no system tray"));
        QCOMPARE(said.size(), 1);
        QVERIFY2(
            said.first().contains(QStringLiteral("About, Launch at Login and Auto-Paste are in "
                                                 "the panel's ⋯ menu")),
            qPrintable(said.first()));
        QVERIFY(program.endBySignal(SIGTERM));
    }

    void clipboardAtStartIsNotCaptured() {
        ClipboardOwner before;
        QVERIFY(copyWithXclip(before, QStringLiteral("there before the start")));
        ProgramRun program(*home);
        QVERIFY(program.start());
        QVERIFY(program.waitForPanel(true));
        QTest::qWait(600);
        before.end();

        ClipboardOwner after;
        QVERIFY(copyWithXclip(after, QStringLiteral("copied while running")));
        QTest::qWait(500);
        QVERIFY(program.endBySignal(SIGTERM));
        after.end();
        QCOMPARE(HistoryFiles::texts(home->dataRoot()),
                 QStringList{QStringLiteral("copied while running")});
    }

    void secondStartShowsTheFirstPanelAndEnds() {
        ProgramRun first(*home);
        QVERIFY(first.start());
        QVERIFY(first.waitForPanel(true));
        pressKeys(QStringLiteral("ctrl+super+v"));
        QVERIFY(first.waitForPanel(false, 5000));

        QProcess second;
        second.setProcessEnvironment(home->environment());
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(QStringLiteral(STASHWELL_PROGRAM), {});
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(first.waitForPanel(true, 5000));
        QVERIFY(first.endBySignal(SIGTERM));
    }

    void renamedDataFolderMakesNoSecondWriter() {
        ProgramRun first(*home);
        QVERIFY(first.start());
        QVERIFY(first.waitForPanel(true));
        pressKeys(QStringLiteral("ctrl+super+v"));
        QVERIFY(first.waitForPanel(false, 5000));
        QDir dataRoot(home->dataRoot());
        QVERIFY(dataRoot.rename(StoreFiles::folderName, QStringLiteral("Pastehold moved")));

        // The running program is found where it listens, whatever became of its folder.
        QProcess second;
        second.setProcessEnvironment(home->environment());
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(QStringLiteral(STASHWELL_PROGRAM), {});
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(first.waitForPanel(true, 5000));
        QVERIFY(!dataRoot.exists(StoreFiles::folderName));
        QVERIFY(first.endBySignal(SIGTERM));
    }

    void relativeDataHomeIsIgnored() {
        const QString startedIn = home->path("started in");
        QVERIFY(QDir().mkpath(startedIn));
        QProcessEnvironment environment = home->environment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("data"));
        ProgramRun program(environment);
        program.setWorkingDirectory(startedIn);
        QVERIFY(program.start());
        QVERIFY(program.waitForPanel(true));
        QCOMPARE(runCommand(environment, {QStringLiteral("--quit")}).exitCode, 0);
        QVERIFY(program.waitForCleanExit());
        QVERIFY(QDir(startedIn).isEmpty());
        QVERIFY(QFileInfo(home->path(".local/share/Pastehold/history.plist")).isFile());
    }

    void startWithADataFolderLinkedIntoASharedFolderSaysSoAndWritesNothing() {
        // As /tmp: everyone may make folders in it, and a folder gone at the next boot
        // can then be anyone's.
        const QString shared = home->path("shared");
        QVERIFY(QDir().mkdir(shared));
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
        const QString target = shared + QStringLiteral("/Pastehold");
        QVERIFY(QDir().mkdir(target));
        const QString dataFolder = QDir(home->dataRoot()).filePath(QStringLiteral("Pastehold"));
        QVERIFY(QFile::link(target, dataFolder));

        const CommandRun start = runCommand(*home, {});
        QCOMPARE(start.exitCode, 2);
        QVERIFY2(start.standardError.contains(QLatin1String("Stashwell cannot start")),
                 qPrintable(start.standardError));
        QVERIFY2(start.standardError.contains(QLatin1String("other users may write to")),
                 qPrintable(start.standardError));
        QVERIFY(QDir(target).isEmpty());
        QVERIFY(QDir(home->path("runtime")).isEmpty());
    }

    void startWithoutALockSaysSoAndWritesNothing() {
        // Something in the lock file's place that no user can replace, as a full disk or a
        // read-only folder leaves it: no lock, and no running instance to hand over to.
        const QString dataFolder = QDir(home->dataRoot()).filePath(QStringLiteral("Pastehold"));
        QVERIFY(QDir().mkpath(dataFolder + QStringLiteral("/stashwell.lock")));
        QProcess start;
        start.setProcessEnvironment(home->environment());
        start.start(QStringLiteral(STASHWELL_PROGRAM), {});
        QVERIFY(start.waitForFinished(15000));
        QCOMPARE(start.exitStatus(), QProcess::NormalExit);
        QCOMPARE(start.exitCode(), 2);
        const QString message = QString::fromUtf8(start.readAllStandardError());
        QVERIFY2(message.contains(QStringLiteral("Stashwell cannot start")), qPrintable(message));
        QVERIFY2(message.contains(dataFolder), qPrintable(message));
        QCOMPARE(QDir(dataFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("stashwell.lock")});
        // Nothing is served: the runtime folder keeps only the lock it let go of.
        QCOMPARE(
            QDir(home->path("runtime"))
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
            QStringList{QStringLiteral("stashwell-%1.lock").arg(::geteuid())});
    }
};

QTEST_GUILESS_MAIN(TestStashwellProgram)
#include "tst_stashwellprogram.moc"
