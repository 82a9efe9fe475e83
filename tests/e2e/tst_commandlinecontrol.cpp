/*
 * Runs the `stashwell` binary as separate processes and judges it from outside: by exit codes,
 * printed text, the panel window, the clipboard, /proc and the files left on disk. A test gets a
 * fresh ProgramHome, usually starts a ProgramRun in it, then sends actions with runCommand, which
 * must use the same environment for the command to find the running program. Panel and clipboard
 * effects are waited for with a timeout, while exit codes are compared at once. The two tests that
 * play another user need root and a session without XDG_RUNTIME_DIR.
 */
#include "HistoryFiles.h"
#include "ProgramRun.h"
#include "support/ClipboardClients.h"
#include "support/OtherUser.h"
#include "support/TextFieldProcess.h"

#include <QScopeGuard>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The session a process belongs to (the sixth field of /proc/<pid>/stat).
qint64 sessionOf(qint64 pid) {
    // The file disappears with the process, so a failed open means there is no such process, and
    // -1 can match no pid.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The program name may itself hold spaces or parentheses, so the split starts after the last
    // ')', with +2 skipping it and the space. From "812 (stashwell) S 1 812 812 0" that leaves "S
    // 1 812 812 0", and fields[3] is the session, 812.
    const QByteArray line = stat.readAll();
    // After the program name in parentheses: state, parent, group, session.
    const QList<QByteArray> fields = line.sliced(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 3 ? fields[3].toLongLong() : -1;
}

// Running, and not a zombie left for a parent that does not reap.
bool isRunning(qint64 pid) {
    // An existing /proc entry is not enough: a process that has ended keeps its entry, in state
    // 'Z', until its parent reaps it. The state is the first character after the name.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return line.sliced(line.lastIndexOf(')') + 2).front() != 'Z';
}

} // namespace

// `stashwell --toggle`, `--show`, `--hide`, `--slot N` and `--quit`: the real binary
// controlling the real program through its socket, under a real X server.
class TestCommandLineControl : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramHome> home;

    // A session without XDG_RUNTIME_DIR, whose temporary folder is shared with everyone as
    // /tmp is.
    QProcessEnvironment sessionWithoutRuntimeFolder() const {
        // The folder lies inside the test's own home, so what one test plants there is not met by
        // the next. The mode is set with chmod because the one mkpath gives depends on the umask.
        // 01777 lets everyone create entries, while the sticky bit keeps users from removing or
        // renaming those of others.
        const QString temp = home->path("tmp");
        QDir().mkpath(temp);
        ::chmod(QFile::encodeName(temp).constData(), 01777);
        QProcessEnvironment environment = home->environment();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("TMPDIR"), temp);
        return environment;
    }

private Q_SLOTS:
    // A failure here stops the whole run before any test, so a missing X server shows up as one
    // clear message instead of a row of timeouts.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "needs an X server");
    }

    // Runs before each data row too, so no row sees the history, socket or log of another.
    // cleanup() also runs after a failed test.
    void init() {
        home = std::make_unique<ProgramHome>();
        QVERIFY(home->isValid());
    }

    void cleanup() { home.reset(); }

    void helpListsTheActions() {
        const CommandRun help = runCommand(*home, {QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.standardOutput.startsWith(QLatin1String("Usage: stashwell [options]")));
        for (const char *option :
             {"--toggle", "--show", "--hide", "--slot <N>", "--quit", "--status"})
            QVERIFY2(help.standardOutput.contains(QLatin1String(option)), option);
    }

    // The rows are a slot number out of range, two actions at once and an option that does not
    // exist.
    void wrongUsageIsAnError_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("slot 9") << QStringList{"--slot", "9"};
        QTest::newRow("two actions") << QStringList{"--show", "--quit"};
        QTest::newRow("unknown option") << QStringList{"--paste"};
    }

    // Usage errors exit with 2, unlike an action that was understood but could not be carried out,
    // which exits with 1 in the tests below. Scripts can tell the two apart.
    void wrongUsageIsAnError() {
        QFETCH(QStringList, arguments);
        const CommandRun run = runCommand(*home, arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.standardError.contains(QLatin1String("--help")));
    }

    // `--show` and `--toggle` are absent on purpose: without a running program they start one,
    // which panelCommandsStartTheProgramInTheBackground covers.
    void withoutARunningProgramActionsFail_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("hide") << QStringList{"--hide"};
        QTest::newRow("slot") << QStringList{"--slot", "1"};
        QTest::newRow("quit") << QStringList{"--quit"};
        QTest::newRow("status") << QStringList{"--status"};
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

    // The order of the steps matters, as each starts from the panel state the previous one left:
    // shown at start, hidden, still hidden, shown, still shown, then toggled to hidden and back to
    // shown.
    void panelActionsShowAndHideThePanel() {
        ProgramRun program(*home);
        QVERIFY(program.start());
        QVERIFY(program.waitForPanel(true));

        QCOMPARE(runCommand(*home, {QStringLiteral("--hide")}).exitCode, 0);
        QVERIFY(program.waitForPanel(false, 5000));
        // Hiding a hidden panel leaves it hidden (no toggle).
        QCOMPARE(runCommand(*home, {QStringLiteral("--hide")}).exitCode, 0);
        // The panel already is in the expected state, so checking at once would pass even if the
        // command were about to flip it. The pause gives a wrong change time to show, and the 100
        // ms limit then suffices for the check.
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

    void panelCommandsStartTheProgramInTheBackground_data() {
        QTest::addColumn<QString>("option");
        QTest::newRow("--show") << QStringLiteral("--show");
        QTest::newRow("--toggle") << QStringLiteral("--toggle");
    }

    void panelCommandsStartTheProgramInTheBackground() {
        QFETCH(QString, option);
        // The command returns: it does not stay in the foreground as the program.
        const CommandRun started = runCommand(*home, {option});
        QCOMPARE(started.exitCode, 0);
        QCOMPARE(started.standardError, QString());
        // The command has already returned and the program is no ProgramRun of this test, so its
        // pid is found through whoever listens at the control socket.
        const QString socket = controlSocketPath(home->environment());
        const qint64 pid = programListeningAt(socket);
        QVERIFY(pid > 0);
        // Should the test fail before the program quits.
        auto endProgram = qScopeGuard([pid] {
            if (isRunning(pid))
                ::kill(pid_t(pid), SIGKILL);
        });

        // As a launcher starts it: a session of its own, no terminal, its messages in the log.
        QCOMPARE(sessionOf(pid), pid);
        // The links under /proc/<pid>/fd name what each descriptor has open: 0 is standard input,
        // 1 standard output and 2 standard error.
        const QString fds = QStringLiteral("/proc/%1/fd/").arg(pid);
        QCOMPARE(QFile::symLinkTarget(fds + u'0'), QStringLiteral("/dev/null"));
        QCOMPARE(QFile::symLinkTarget(fds + u'1'), QStringLiteral("/dev/null"));
        const QString log = home->path("runtime") + QStringLiteral("/stashwell.log");
        QCOMPARE(QFile::symLinkTarget(fds + u'2'), log);
        QVERIFY(QTest::qWaitFor(
            [&] {
                // The window may not exist yet when polling begins, so an empty id counts as "not
                // yet" rather than as a failure.
                const QString window = panelWindowOf(pid);
                return !window.isEmpty() && windowInfo(window).viewable;
            },
            5000));
        QFile logFile(log);
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        QVERIFY(logFile.readAll().startsWith("stashwell: session: "));

        QCOMPARE(runCommand(*home, {QStringLiteral("--quit")}).exitCode, 0);
        // Polled through /proc, since there is no QProcess here to wait on. A zombie counts as
        // ended.
        QTRY_VERIFY_WITH_TIMEOUT(!isRunning(pid), 10000);
        // Once the program has ended, its pid may be given to another process, which the guard
        // must not kill.
        endProgram.dismiss();
    }

    void aPanelCommandSaysWhyTheProgramDidNotStart() {
        // The environment without DISPLAY goes to the command and from there to the program it
        // starts, so it is the program's start that fails and the command that has to report it.
        QProcessEnvironment noDisplay = home->environment();
        noDisplay.remove(QStringLiteral("DISPLAY"));
        const CommandRun started = runCommand(noDisplay, {QStringLiteral("--show")});
        QCOMPARE(started.exitCode, 1);
        QVERIFY2(started.standardError.contains(QLatin1String("Stashwell did not start")),
                 qPrintable(started.standardError));
        // The program's own words, from its log.
        QVERIFY2(started.standardError.contains(QLatin1String("needs an X11 desktop session")),
                 qPrintable(started.standardError));
    }

    void statusTellsWhatTheStartSaid() {
        ProgramRun program(*home);
        // Comes before start(), so that the very first line the program writes is caught.
        program.captureStandardError();
        QVERIFY(program.start());
        const QString startLine = program.standardErrorLine();
        // The tests' desktop: openbox on an X server with XTest.
        QCOMPARE(startLine, QStringLiteral("stashwell: session: X11 (Openbox); clipboard: X11 "
                                           "selections; hot keys: x11-grabs; paste: XTest; "
                                           "frontmost application: EWMH active window"));
        QVERIFY(program.waitForPanel(true));
        const CommandRun status = runCommand(*home, {QStringLiteral("--status")});
        QCOMPARE(status.exitCode, 0);
        // The status is the start line without its 11-character "stashwell: " prefix and with a
        // newline added, so the output begins with "session: X11 (Openbox)". Comparing against the
        // captured line keeps the two texts from drifting apart.
        QCOMPARE(status.standardOutput, startLine.sliced(qsizetype(strlen("stashwell: "))) + u'\n');
        QCOMPARE(status.standardError, QString());
        QVERIFY(program.endBySignal(SIGTERM));
    }

    void slotArmsAndPastesIntoTheFocusedField() {
        const QString slotText = QStringLiteral("fired from the command line");
        // Slots count from 0 in the files and from 1 on the command line: index 0 here is `--slot
        // 1` below, and `--slot 2` meets an empty slot. The file is written before the program
        // starts, so that it is there to be loaded.
        HistoryFiles::putInSlot(home->dataRoot(), 0, slotText);
        ProgramRun program(*home);
        QVERIFY(program.start());
        QVERIFY(program.waitForPanel(true));

        // Started after the panel is up, so that the field holds the keyboard when the slot is
        // fired.
        TextFieldProcess field;
        QVERIFY(field.start(QStringLiteral("probe-field")));

        // An empty slot arms nothing and types nothing, and is still no error.
        QCOMPARE(runCommand(*home, {QStringLiteral("--slot"), QStringLiteral("2")}).exitCode, 0);
        QTest::qWait(500);
        QVERIFY(!field.receivedAnything());

        QCOMPARE(runCommand(*home, {QStringLiteral("--slot"), QStringLiteral("1")}).exitCode, 0);
        QTRY_COMPARE_WITH_TIMEOUT(clipboardTextByXclip(), std::optional<QString>(slotText), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(field.received(slotText), 5000);
        // The paste must leave the user's window active, without the panel or the command taking
        // the focus.
        QCOMPARE(activeWindowName(), QStringLiteral("probe-field"));

        field.close();
        QVERIFY(program.endBySignal(SIGTERM));
    }

    // The history is read between the command's return and waitForCleanExit(). Reading it after
    // the exit would no longer show that `--quit` itself waits for the save.
    void quitSavesBeforeItReturns() {
        ProgramRun program(*home);
        QVERIFY(program.start());
        QVERIFY(program.waitForPanel(true));
        QVERIFY(program.waitForReady());

        const QString text = QStringLiteral("copied just before --quit");
        ClipboardOwner owner;
        owner.startXclip(QStringLiteral("UTF8_STRING"), text.toUtf8());
        // This shows that the X server hands out the new text, not that the program has read it
        // yet, which is what the 500 ms pause below is for.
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

    void withoutARuntimeFolderNoOtherUserAnswersForTheProgram() {
        STASHWELL_REQUIRE_ROOT_TO_PLAY_ANOTHER_USER();
        const QProcessEnvironment session = sessionWithoutRuntimeFolder();
        const QString temp = home->path("tmp");
        // Another user got there first: the runtime folder a session without one used to
        // get, and a socket where the program's used to be, served by them.
        const QString qtRuntime = temp + QStringLiteral("/runtime-root");
        QVERIFY(QDir().mkdir(qtRuntime));
        QVERIFY(::chown(QFile::encodeName(qtRuntime).constData(), otherUserId, otherUserId) == 0);
        const QString oldSocket = temp + QStringLiteral("/stashwell-%1.socket").arg(::geteuid());
        QProcess impostor;
        impostor.start(QStringLiteral(STASHWELL_FOREIGN_SOCKET_SERVER),
                       {oldSocket, QString::number(otherUserId)});
        // The server reports "listening" once its socket exists, and the lchown below needs that
        // file. Reading the line also empties the output, so whatever appears there later comes
        // from a client that made contact.
        QVERIFY(impostor.waitForReadyRead(5000));
        QCOMPARE(impostor.readLine().trimmed(), QByteArray("listening"));
        QVERIFY(::lchown(QFile::encodeName(oldSocket).constData(), otherUserId, otherUserId) == 0);

        // Nobody runs: the commands say so instead of taking the impostor's word.
        const CommandRun quitNone = runCommand(session, {QStringLiteral("--quit")});
        QCOMPARE(quitNone.exitCode, 1);
        QVERIFY2(quitNone.standardError.contains(QLatin1String("not running")),
                 qPrintable(quitNone.standardError));

        ProgramRun program(session);
        QVERIFY(program.start());
        QVERIFY(program.waitForPanel(true));
        // For root this is "stashwell-0" in the shared folder, beside the "stashwell-0.socket"
        // planted above.
        const QString ownFolder = temp + QStringLiteral("/stashwell-%1").arg(::geteuid());
        struct stat info;
        // lstat does not follow links, so a symbolic link in the folder's place would fail the
        // directory check. The 07777 mask takes in the setuid, setgid and sticky bits, so the mode
        // has to be exactly 0700.
        QVERIFY(::lstat(QFile::encodeName(ownFolder).constData(), &info) == 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_mode & 07777, mode_t(0700));
        QCOMPARE(info.st_uid, ::geteuid());
        QCOMPARE(runCommand(session, {QStringLiteral("--hide")}).exitCode, 0);
        QVERIFY(program.waitForPanel(false, 5000));
        QCOMPARE(runCommand(session, {QStringLiteral("--quit")}).exitCode, 0);
        QVERIFY(program.waitForCleanExit());

        // The impostor never heard from anyone.
        QTest::qWait(200);
        QCOMPARE(impostor.readAllStandardOutput(), QByteArray());
        impostor.kill();
        impostor.waitForFinished();
    }

    void aRuntimeFolderTakenByAnotherUserStopsTheStart() {
        STASHWELL_REQUIRE_ROOT_TO_PLAY_ANOTHER_USER();
        const QProcessEnvironment session = sessionWithoutRuntimeFolder();
        // The same name the program uses for its own folder in the test above, but created first
        // and handed to the other user.
        const QString taken = home->path("tmp") + QStringLiteral("/stashwell-%1").arg(::geteuid());
        QVERIFY(QDir().mkdir(taken));
        QVERIFY(::chown(QFile::encodeName(taken).constData(), otherUserId, otherUserId) == 0);

        // No arguments, so this is the program itself rather than a command. It has to end by
        // itself for runCommand to return, here with 2, while the commands below exit with 1.
        const CommandRun start = runCommand(session, {});
        QCOMPARE(start.exitCode, 2);
        QVERIFY2(start.standardError.contains(QLatin1String("Stashwell cannot start")),
                 qPrintable(start.standardError));
        QVERIFY2(start.standardError.contains(QLatin1String("belongs to another user")),
                 qPrintable(start.standardError));
        QVERIFY(!QFileInfo::exists(QDir(home->dataRoot()).filePath(QStringLiteral("Pastehold"))));
        // One action that needs a running program and one that would start it: both have to name
        // the folder's owner as the reason, not merely say that nothing is running.
        for (const QStringList &arguments :
             {QStringList{QStringLiteral("--quit")}, QStringList{QStringLiteral("--show")}}) {
            const CommandRun command = runCommand(session, arguments);
            QCOMPARE(command.exitCode, 1);
            QVERIFY2(command.standardError.contains(QLatin1String("belongs to another user")),
                     qPrintable(command.standardError));
        }
        // Refusing the folder also means leaving no socket or log in it.
        QVERIFY(QDir(taken).isEmpty());
    }

    // The data folder renamed while the program runs: the copies made since cannot be
    // written, and --quit says so instead of claiming the files were written.
    void quitSaysWhenTheHistoryCouldNotBeSaved() {
        ProgramRun program(*home);
        QVERIFY(program.start());
        QVERIFY(program.waitForPanel(true));
        // Longer than the history's 1 s save delay, so that a save still pending from the start is
        // over before the folder is renamed.
        QTest::qWait(1500);
        const QString folder = QDir(home->dataRoot()).filePath(QStringLiteral("Pastehold"));
        QVERIFY(QDir().rename(folder, folder + QStringLiteral("-moved")));

        const QString text = QStringLiteral("copied after the folder was renamed");
        ClipboardOwner owner;
        owner.startXclip(QStringLiteral("UTF8_STRING"), text.toUtf8());
        QTRY_COMPARE_WITH_TIMEOUT(clipboardTextByXclip(), std::optional<QString>(text), 10000);
        // Again past the save delay, so the delayed save has already come due without its folder
        // when `--quit` arrives.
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

// The test process needs no GUI application of its own, since the windows belong to the programs
// it starts. That is why initTestCase() checks DISPLAY itself.
QTEST_GUILESS_MAIN(TestCommandLineControl)
#include "tst_commandlinecontrol.moc"
