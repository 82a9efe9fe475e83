#pragma once

// A terminal emulator running bash, standing for a user at a shell prompt: bash tells
// through a file each time it shows its prompt and, when Control+T is pressed, what the
// line being edited holds; what it ran is seen in the files its commands write. The
// terminal and bash get a home of their own, so that no setting of the user's takes part.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

class TerminalProcess {
public:
    TerminalProcess() = default;
    TerminalProcess(const TerminalProcess &) = delete;
    TerminalProcess &operator=(const TerminalProcess &) = delete;
    ~TerminalProcess() { close(); }

    // Starts `program` with `arguments`, which end with the option that names the command
    // to run (xterm's -e, xfce4-terminal's -x): bash with only this helper's start-up file
    // follows. True once bash shows its prompt in the window, titled `title`, and that
    // window is active.
    bool start(const QString &program, const QStringList &arguments, const QString &title) {
        if (!m_home.isValid())
            return false;
        QFile rc(m_home.filePath(QStringLiteral("bashrc")));
        if (!rc.open(QIODevice::WriteOnly))
            return false;
        rc.write(
            QStringLiteral("PS1='$ '\n"
                           "PROMPT_COMMAND=\"echo >>'%1'\"\n"
                           "bind -x '\"\\C-t\": printf \"%s\\n\" \"$READLINE_LINE\" >>\"%2\"'\n")
                .arg(promptsFile(), linesFile())
                .toUtf8());
        rc.close();
        m_title = title;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           m_home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                           m_home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"),
                           m_home.filePath(QStringLiteral("data")));
        // No session bus and no accessibility bus to join: the terminal runs on its own.
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(
            program, arguments + QStringList{QStringLiteral("bash"), QStringLiteral("--noprofile"),
                                             QStringLiteral("--rcfile"), rc.fileName()});
        if (!m_process.waitForStarted())
            return false;
        return waitForPrompts(1) && QTest::qWaitFor([this] { return isActive(); }, 10000);
    }

    // Whether bash has shown its prompt `count` times: once at start, once after each
    // command line it ran.
    bool waitForPrompts(int count, int timeoutMs = 15000) const {
        return QTest::qWaitFor([&] { return prompts() >= count; }, timeoutMs);
    }
    int prompts() const {
        QFile file(promptsFile());
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    }

    // Presses Control+T in the active window until bash reports that its line holds
    // `text`; false when it never does. A key that bash does not take as a command
    // (after Control+V, its quoted-insert) never reports anything.
    bool waitForLine(const QString &text, int timeoutMs = 10000) const {
        return QTest::qWaitFor(
            [&] {
                const int reported = lines().size();
                QProcess::execute(QStringLiteral("xdotool"),
                                  {QStringLiteral("key"), QStringLiteral("ctrl+t")});
                if (!QTest::qWaitFor([&] { return lines().size() > reported; }, 1000))
                    return false;
                return lines().value(lines().size() - 1) == text;
            },
            timeoutMs);
    }
    QStringList lines() const {
        return QString::fromUtf8(contents(linesFile())).split(u'\n', Qt::SkipEmptyParts);
    }

    // A file in the terminal's home, for commands to write to.
    QString filePath(const QString &name) const { return m_home.filePath(name); }
    static QByteArray contents(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    bool isActive() const { return activeWindowName() == m_title; }

    void close() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished();
    }

    static QString activeWindowName() {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"),
                      {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
        xdotool.waitForFinished(10000);
        return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
    }

private:
    QString promptsFile() const { return m_home.filePath(QStringLiteral("prompts")); }
    QString linesFile() const { return m_home.filePath(QStringLiteral("lines")); }

    QTemporaryDir m_home;
    QProcess m_process;
    QString m_title;
};
