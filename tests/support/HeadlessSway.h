#pragma once

// The Wayland compositor of the tests: the headless sway that scripts/test starts (its
// socket's path in STASHWELL_TEST_WAYLAND_DISPLAY), or, when a test runs on its own, one
// started here through the same script and ended with the test; one with XWayland is always
// started here.

#include <QProcess>
#include <QString>
#include <QTest>
#include <csignal>

class HeadlessSway {
public:
    enum class Xwayland {
        Off,
        // A sway of its own with its XWayland, as in a desktop session.
        On,
    };

    explicit HeadlessSway(Xwayland xwayland = Xwayland::Off) {
        if (xwayland == Xwayland::Off) {
            m_socket = qEnvironmentVariable("STASHWELL_TEST_WAYLAND_DISPLAY");
            if (!m_socket.isEmpty())
                return;
        }
        QProcess script;
        script.start(QStringLiteral(STASHWELL_HEADLESS_SWAY),
                     xwayland == Xwayland::On ? QStringList{QStringLiteral("--xwayland")}
                                              : QStringList{});
        if (!script.waitForFinished(20000) || script.exitCode() != 0) {
            m_error = QString::fromLocal8Bit(script.readAllStandardError()).trimmed();
            return;
        }
        const QStringList lines =
            QString::fromLocal8Bit(script.readAllStandardOutput()).split(u'\n');
        m_socket = lines.value(0);
        m_ownPid = lines.value(1).toLongLong();
        m_display = lines.value(2);
    }
    HeadlessSway(const HeadlessSway &) = delete;
    HeadlessSway &operator=(const HeadlessSway &) = delete;
    ~HeadlessSway() {
        if (m_ownPid > 0)
            ::kill(pid_t(m_ownPid), SIGTERM);
    }

    bool isRunning() const { return !m_socket.isEmpty(); }
    // The socket's absolute path, as WAYLAND_DISPLAY takes it.
    QString socket() const { return m_socket; }
    // The X display of its XWayland, as DISPLAY takes it; empty without one.
    QString display() const { return m_display; }
    QString error() const { return m_error; }

private:
    QString m_socket;
    QString m_display;
    QString m_error;
    qint64 m_ownPid = 0;
};

// Skips when sway cannot start on this machine, saying why; in CI it must run.
#define STASHWELL_REQUIRE_SWAY(sway)                                                               \
    do {                                                                                           \
        if (!(sway).isRunning()) {                                                                 \
            const QByteArray why = "headless sway could not start: " + (sway).error().toUtf8();    \
            if (qEnvironmentVariableIsSet("CI"))                                                   \
                QFAIL(why.constData());                                                            \
            QSKIP(why.constData());                                                                \
        }                                                                                          \
    } while (false)
