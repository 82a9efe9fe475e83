#pragma once

// weston for the tests, with its XWayland, in a window of the tests' X server: started here
// through scripts/nested-weston and ended with the test.

#include "support/ScriptedCompositor.h"

#include <QString>

class NestedWeston {
public:
    NestedWeston() {
        if (!m_started.start(QStringLiteral(STASHWELL_NESTED_WESTON), {}, 20000))
            return;
        m_socket = m_started.line(0);
        m_display = m_started.line(2);
    }

    bool isRunning() const { return !m_socket.isEmpty() && !m_display.isEmpty(); }
    // The Wayland socket's absolute path, as WAYLAND_DISPLAY takes it.
    QString socket() const { return m_socket; }
    // Its XWayland, as DISPLAY takes it.
    QString display() const { return m_display; }
    QString error() const { return m_started.error(); }

private:
    QString m_socket;
    QString m_display;
    ScriptedCompositor m_started;
};

#define STASHWELL_REQUIRE_WESTON(weston) STASHWELL_REQUIRE_COMPOSITOR(weston, "weston")
