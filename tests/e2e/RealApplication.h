#pragma once

// Desktop applications of Debian (LibreOffice, Mousepad, FeatherPad, PCManFM) run as a
// user runs them, for the tests that copy in them and paste back into them: each in a
// home of its own, on a session bus of its own that can start nothing, its window found
// through the X server and driven with xdotool. The event loop keeps running while a
// tool runs, so that the program under test can serve the clipboard meanwhile.

#include "support/ClientOutput.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>

// Runs xdotool with these arguments to its end, the event loop turning meanwhile.
inline QString xdotool(const QStringList &arguments) {
    return QString::fromUtf8(outputOfClient(QStringLiteral("xdotool"), arguments).value_or(""))
        .trimmed();
}

// Reads what a window holds after a paste until `done` holds for the reading or
// `timeoutMs` passed, and answers the last reading: the application may still be fetching
// the pasted data when the keys of a reading arrive.
inline QString readingAfterPaste(const std::function<QString()> &read,
                                 const std::function<bool(const QString &)> &done,
                                 int timeoutMs = 10000) {
    QString reading;
    if (!QTest::qWaitFor(
            [&] {
                reading = read();
                return done(reading);
            },
            timeoutMs))
        return reading + QStringLiteral(" (still, after %1 s)").arg(timeoutMs / 1000);
    return reading;
}

inline QString readingAfterPaste(const std::function<QString()> &read, const QString &expected) {
    return readingAfterPaste(read, [&](const QString &reading) { return reading == expected; });
}

// A test that needs an application skips without it, saying which, except in CI (CI set),
// where every one of them must run.
#define STASHWELL_REQUIRE_APPLICATION(program)                                                     \
    do {                                                                                           \
        if (QStandardPaths::findExecutable(QStringLiteral(program)).isEmpty()) {                   \
            if (qEnvironmentVariableIsSet("CI"))                                                   \
                QFAIL(program " is not installed (scripts/setup installs it)");                    \
            QSKIP(program " is not installed (scripts/setup installs it)");                        \
        }                                                                                          \
    } while (false)

// A D-Bus session bus with no services to start: the applications find no running copy
// of themselves to hand their window to, and no desktop service of the user's is started.
class PrivateSessionBus {
public:
    PrivateSessionBus() = default;
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;
    ~PrivateSessionBus() {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    bool start() {
        if (!m_folder.isValid())
            return false;
        QFile config(m_folder.filePath(QStringLiteral("session.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        config.write("<busconfig><type>session</type><listen>unix:dir=" + m_folder.path().toUtf8() +
                     "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                     // Without a rule for receiving, not even the bus's replies arrive.
                     "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                     "<allow own=\"*\"/></policy></busconfig>");
        config.close();
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                        QStringLiteral("--config-file=") + config.fileName()});
        if (!QTest::qWaitFor([&] { return m_daemon.canReadLine(); }, 10000))
            return false;
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        return !m_address.isEmpty();
    }

    QString address() const { return m_address; }

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
};

// One application, started once per test executable, with the windows it opens.
class RealApplication {
public:
    RealApplication() = default;
    RealApplication(const RealApplication &) = delete;
    RealApplication &operator=(const RealApplication &) = delete;
    ~RealApplication() { end(); }

    // Its home: settings, caches and runtime files go there.
    QString home() const { return m_home.path(); }
    void setEnvironment(const QString &name, const QString &value) { m_extra.insert(name, value); }

    // Starts `program` with the private home and bus; its output goes to a file in the
    // home (an application that writes much would stall on a full pipe).
    bool start(const QString &program, const QStringList &arguments, const QString &busAddress) {
        m_program = program;
        m_busAddress = busAddress;
        m_process.setProcessEnvironment(environment());
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(m_home.filePath(QStringLiteral("output.log")));
        m_process.start(program, arguments);
        return m_process.waitForStarted();
    }

    // Runs the program once more with `arguments`, to its end: a program that runs
    // already (LibreOffice) opens the new window in the first process.
    bool runAgain(const QStringList &arguments) {
        QProcess again;
        again.setProcessEnvironment(environment());
        again.setStandardOutputFile(m_home.filePath(QStringLiteral("again.log")));
        again.start(m_program, arguments);
        return QTest::qWaitFor([&] { return again.state() == QProcess::NotRunning; }, 60000) &&
               again.exitCode() == 0;
    }

    // A window of the application (any of its processes) whose title matches `title` (a
    // regular expression, as xdotool reads it); empty when none comes up in time.
    QString waitForWindow(const QString &title, int timeoutMs = 60000) const {
        QString window;
        const bool found = QTest::qWaitFor(
            [&] {
                window = findWindow(title);
                return !window.isEmpty();
            },
            timeoutMs);
        return found ? window : QString();
    }

    // Places `window` left of the panel and makes it active, as a click on it would.
    static bool activate(const QString &window) {
        xdotool({QStringLiteral("windowmove"), window, QStringLiteral("0"), QStringLiteral("0"),
                 QStringLiteral("windowsize"), window, QStringLiteral("1100"),
                 QStringLiteral("900"), QStringLiteral("windowactivate"), window});
        // Keys go where the X server's input focus is, which the window manager moves
        // after it announced the active window.
        return QTest::qWaitFor(
            [&] {
                return xdotool({QStringLiteral("getactivewindow")}) == window &&
                       xdotool({QStringLiteral("getwindowfocus")}) == window;
            },
            10000);
    }

    // The title of the window with the input focus, for a failure's message.
    static QString focusedWindowName() {
        return xdotool({QStringLiteral("getwindowfocus"), QStringLiteral("getwindowname")});
    }

    // Keys into the active window, e.g. "ctrl+c", "Return".
    static void key(const QString &chord) { xdotool({QStringLiteral("key"), chord}); }
    // Text into the active window, each character pressed by its key name (a line break
    // as Return): `xdotool type` now and then lost whole words in LibreOffice on a fresh X
    // server under load.
    static void type(const QString &text) {
        QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20")};
        for (const QChar c : text)
            keys.append(keyNameOf(c));
        xdotool(keys);
    }

    // What the application printed, for a failure's message.
    QString output() const {
        QFile log(m_home.filePath(QStringLiteral("output.log")));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll().right(4000))
                                             : QString();
    }

    // Ends the application and every process it started (LibreOffice's starter runs the
    // office in a child process).
    void end() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        const QList<qint64> processes = descendantsOf(m_process.processId());
        m_process.terminate();
        for (const qint64 pid : processes)
            ::kill(pid_t(pid), SIGTERM);
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished();
        for (const qint64 pid : processes)
            if (::kill(pid_t(pid), 0) == 0)
                ::kill(pid_t(pid), SIGKILL);
    }

private:
    // The X key name of a character (xdotool adds Shift where the character needs it).
    static QString keyNameOf(QChar c) {
        static const QHash<QChar, QString> names{
            {u'\n', QStringLiteral("Return")},    {u'\t', QStringLiteral("Tab")},
            {u' ', QStringLiteral("space")},      {u'=', QStringLiteral("equal")},
            {u'*', QStringLiteral("asterisk")},   {u'.', QStringLiteral("period")},
            {u'/', QStringLiteral("slash")},      {u'-', QStringLiteral("minus")},
            {u'_', QStringLiteral("underscore")}, {u':', QStringLiteral("colon")},
            {u',', QStringLiteral("comma")}};
        return names.value(c, QString(c));
    }

    QProcessEnvironment environment() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *folder : {"config", "data", "cache", "runtime"})
            QDir(m_home.path()).mkpath(QLatin1String(folder));
        QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           m_home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"),
                           m_home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                           m_home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                           m_home.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
        // No accessibility bus of its own for every GTK program.
        environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(m_extra);
        return environment;
    }

    QString findWindow(const QString &title) const {
        QList<qint64> processes = descendantsOf(m_process.processId());
        processes.prepend(m_process.processId());
        for (const qint64 pid : processes) {
            const QString found = xdotool({QStringLiteral("search"),
                                           QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                           QString::number(pid), QStringLiteral("--name"), title});
            if (!found.isEmpty())
                return found.section(u'\n', 0, 0);
        }
        return {};
    }

    // The processes below `pid`, read from /proc.
    static QList<qint64> descendantsOf(qint64 pid) {
        QList<qint64> found;
        QList<qint64> parents{pid};
        while (!parents.isEmpty()) {
            const qint64 parent = parents.takeFirst();
            for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
                bool isNumber = false;
                const qint64 child = entry.toLongLong(&isNumber);
                if (!isNumber)
                    continue;
                QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
                if (!stat.open(QIODevice::ReadOnly))
                    continue;
                // pid (comm) state ppid …: the command may hold spaces and parentheses.
                const QByteArray line = stat.readAll();
                const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
                if (fields.size() > 1 && fields[1].toLongLong() == parent) {
                    found.append(child);
                    parents.append(child);
                }
            }
        }
        return found;
    }

    QTemporaryDir m_home;
    QProcess m_process;
    QString m_program;
    QString m_busAddress;
    QProcessEnvironment m_extra;
};
