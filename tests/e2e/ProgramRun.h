#pragma once

// The real program, started as a user would start it, in a home folder of its own
// (support/ProgramHome.h). It is observed from outside, through the X server (xdotool,
// xwininfo) and through the files it leaves behind.

#include "XClients.h"
#include "platform/SocketPeer.h"
#include "support/ProgramHome.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <unistd.h>

// One run of the program's command line (`stashwell --hide`, …) to its end.
struct CommandRun {
    int exitCode = -1;
    QString standardOutput;
    QString standardError;
};

inline CommandRun runCommand(const QProcessEnvironment &environment, const QStringList &arguments,
                             int timeoutMs = 20000) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(STASHWELL_PROGRAM), arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

inline CommandRun runCommand(const ProgramHome &home, const QStringList &arguments,
                             int timeoutMs = 20000) {
    return runCommand(home.environment(), arguments, timeoutMs);
}

// Where a program started in `environment` listens: its runtime folder, or its own folder
// in the temporary folder.
inline QString controlSocketPath(const QProcessEnvironment &environment) {
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    return (runtime.isEmpty()
                ? environment.value(QStringLiteral("TMPDIR"), QStringLiteral("/tmp")) +
                      QStringLiteral("/stashwell-%1").arg(::geteuid())
                : runtime) +
           QStringLiteral("/stashwell-%1.socket").arg(::geteuid());
}

// The process that listens on the control socket; 0 when none does.
inline qint64 programListeningAt(const QString &socketPath) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(1000))
        return 0;
    const std::optional<SocketPeer> peer = SocketPeer::of(int(socket.socketDescriptor()));
    return peer ? peer->pid : 0;
}

// The panel's window: of the program's windows the wide one (the tray icon is small).
inline QString panelWindowOf(qint64 pid) {
    const QStringList windows =
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--pid"), QString::number(pid)})
            .split(u'\n', Qt::SkipEmptyParts);
    for (const QString &window : windows) {
        if (windowInfo(window).width >= 200)
            return window;
    }
    return {};
}

class ProgramRun {
public:
    explicit ProgramRun(const ProgramHome &home)
        : ProgramRun(home.environment()) {}
    explicit ProgramRun(const QProcessEnvironment &environment)
        : m_socketPath(controlSocketPath(environment)) {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    }
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;
    ~ProgramRun() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished();
    }

    void setWorkingDirectory(const QString &folder) { m_process.setWorkingDirectory(folder); }
    // Keeps what the program writes to stderr for standardErrorLine() instead of passing
    // it on. Before start().
    void captureStandardError() {
        m_process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    }
    // The next line the program wrote to stderr, without its line end; empty when none
    // came within `timeoutMs`.
    QString standardErrorLine(int timeoutMs = 10000) {
        m_process.setReadChannel(QProcess::StandardError);
        if (!QTest::qWaitFor([&] { return m_process.canReadLine(); }, timeoutMs))
            return {};
        return QString::fromLocal8Bit(m_process.readLine()).chopped(1);
    }

    bool start(const QStringList &arguments = {}) {
        m_process.start(QStringLiteral(STASHWELL_PROGRAM), arguments);
        return m_process.waitForStarted();
    }

    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }

    // Waits for the program to end by itself; true when it did so with exit code 0.
    bool waitForCleanExit(int timeoutMs = 10000) {
        return m_process.waitForFinished(timeoutMs) &&
               m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

    qint64 pid() const { return m_process.processId(); }

    QString panelWindow() const { return panelWindowOf(pid()); }

    bool waitForPanel(bool viewable, int timeoutMs = 10000) {
        return QTest::qWaitFor(
            [&] {
                const QString window = panelWindow();
                return !window.isEmpty() && windowInfo(window).viewable == viewable;
            },
            timeoutMs);
    }

    // Waits until the program says it is at rest after its start (its panel drawn): from
    // then on a copy is taken at once.
    bool waitForReady(int timeoutMs = 20000) {
        const QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired() && isRunning()) {
            QLocalSocket socket;
            socket.connectToServer(m_socketPath);
            if (!socket.waitForConnected(1000)) {
                QTest::qWait(50);
                continue;
            }
            socket.write("ready\n");
            if (!QTest::qWaitFor([&] { return socket.canReadLine(); },
                                 int(qMax<qint64>(deadline.remainingTime(), 0))))
                return false;
            return socket.readLine() == "ok\n";
        }
        return false;
    }

    // Waits for the program to end by itself.
    bool waitForEnd(int timeoutMs) { return m_process.waitForFinished(timeoutMs); }

    // Sends `signal` and waits for the program to end; true when it ended by itself
    // with exit code 0.
    bool endBySignal(int signal) {
        ::kill(pid_t(m_process.processId()), signal);
        return m_process.waitForFinished(10000) && m_process.exitStatus() == QProcess::NormalExit &&
               m_process.exitCode() == 0;
    }

private:
    QString m_socketPath;
    QProcess m_process;
};
