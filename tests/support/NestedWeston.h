#pragma once

// weston for the tests, with its XWayland, in a window of the tests' X server: started here
// through scripts/nested-weston and ended with the test.

#include <QProcess>
#include <QString>
#include <QTest>
#include <csignal>

class NestedWeston {
public:
    NestedWeston() {
        QProcess script;
        script.start(QStringLiteral(STASHWELL_NESTED_WESTON), {});
        if (!script.waitForFinished(20000) || script.exitCode() != 0) {
            m_error = QString::fromLocal8Bit(script.readAllStandardError()).trimmed();
            return;
        }
        const QStringList lines =
            QString::fromLocal8Bit(script.readAllStandardOutput()).split(u'\n');
        m_socket = lines.value(0);
        m_pid = lines.value(1).toLongLong();
        m_display = lines.value(2);
    }
    NestedWeston(const NestedWeston &) = delete;
    NestedWeston &operator=(const NestedWeston &) = delete;
    ~NestedWeston() {
        if (m_pid > 0)
            ::kill(pid_t(m_pid), SIGTERM);
    }

    bool isRunning() const { return !m_socket.isEmpty() && !m_display.isEmpty(); }
    // The Wayland socket's absolute path, as WAYLAND_DISPLAY takes it.
    QString socket() const { return m_socket; }
    // Its XWayland, as DISPLAY takes it.
    QString display() const { return m_display; }
    QString error() const { return m_error; }

private:
    QString m_socket;
    QString m_display;
    QString m_error;
    qint64 m_pid = 0;
};

// Skips when weston cannot start on this machine, saying why; in CI it must run.
#define STASHWELL_REQUIRE_WESTON(weston)                                                           \
    do {                                                                                           \
        if (!(weston).isRunning()) {                                                               \
            const QByteArray why = "weston could not start: " + (weston).error().toUtf8();         \
            if (qEnvironmentVariableIsSet("CI"))                                                   \
                QFAIL(why.constData());                                                            \
            QSKIP(why.constData());                                                                \
        }                                                                                          \
    } while (false)
