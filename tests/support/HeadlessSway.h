#pragma once

// The Wayland compositor of the tests: the headless sway that scripts/test starts (its
// socket's path in STASHWELL_TEST_WAYLAND_DISPLAY), or, when a test runs on its own, one
// started here through the same script and ended with the test; one with XWayland is always
// started here.

#include "support/ScriptedCompositor.h"

#include <QString>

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
        if (!m_started.start(QStringLiteral(STASHWELL_HEADLESS_SWAY),
                             xwayland == Xwayland::On ? QStringList{QStringLiteral("--xwayland")}
                                                      : QStringList{},
                             20000))
            return;
        m_socket = m_started.line(0);
        m_display = m_started.line(2);
    }

    bool isRunning() const { return !m_socket.isEmpty(); }
    // The socket's absolute path, as WAYLAND_DISPLAY takes it.
    QString socket() const { return m_socket; }
    // The X display of its XWayland, as DISPLAY takes it; empty without one.
    QString display() const { return m_display; }
    QString error() const { return m_started.error(); }

private:
    QString m_socket;
    QString m_display;
    ScriptedCompositor m_started;
};

#define STASHWELL_REQUIRE_SWAY(sway) STASHWELL_REQUIRE_COMPOSITOR(sway, "headless sway")
