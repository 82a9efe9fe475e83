#pragma once

// A compositor a test starts through one of the scripts that print how it is reached, one
// value a line (the first its Wayland socket, the second its process id), and that ends
// with the test.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>
#include <csignal>

class ScriptedCompositor {
public:
    ScriptedCompositor() = default;
    ScriptedCompositor(const ScriptedCompositor &) = delete;
    ScriptedCompositor &operator=(const ScriptedCompositor &) = delete;
    ~ScriptedCompositor() {
        if (m_pid > 0)
            ::kill(pid_t(m_pid), SIGTERM);
    }

    // Runs `script`; false, with error() saying why, when it did not start the compositor.
    bool start(const QString &script, const QStringList &arguments, int timeoutMs) {
        QProcess process;
        process.start(script, arguments);
        if (!process.waitForFinished(timeoutMs) || process.exitCode() != 0) {
            m_error = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
            return false;
        }
        m_lines = QString::fromLocal8Bit(process.readAllStandardOutput()).split(u'\n');
        m_pid = m_lines.value(1).toLongLong();
        return true;
    }

    // The script's line `index`; empty when it printed none.
    QString line(qsizetype index) const { return m_lines.value(index); }
    QString error() const { return m_error; }

private:
    QStringList m_lines;
    QString m_error;
    qint64 m_pid = 0;
};

// Skips when the compositor `what` names cannot start on this machine, saying why; in CI it
// must run.
#define STASHWELL_REQUIRE_COMPOSITOR(compositor, what)                                             \
    do {                                                                                           \
        if (!(compositor).isRunning()) {                                                           \
            const QByteArray why = what " could not start: " + (compositor).error().toUtf8();      \
            if (qEnvironmentVariableIsSet("CI"))                                                   \
                QFAIL(why.constData());                                                            \
            QSKIP(why.constData());                                                                \
        }                                                                                          \
    } while (false)
