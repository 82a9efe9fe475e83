#pragma once

// KDE Plasma's compositor for the tests: the headless KWin that scripts/test starts (its
// Wayland socket, XWayland display, session bus and data folder in
// STASHWELL_TEST_KWIN_WAYLAND_DISPLAY, STASHWELL_TEST_KWIN_DISPLAY, STASHWELL_TEST_KWIN_BUS and
// STASHWELL_TEST_KWIN_DATA_HOME), or, when a test runs on its own, one started here through
// the same script and ended with the test.

#include "support/ScriptedCompositor.h"

#include <QProcessEnvironment>
#include <QString>

class HeadlessKwin {
public:
    HeadlessKwin() {
        m_socket = qEnvironmentVariable("STASHWELL_TEST_KWIN_WAYLAND_DISPLAY");
        m_display = qEnvironmentVariable("STASHWELL_TEST_KWIN_DISPLAY");
        m_bus = qEnvironmentVariable("STASHWELL_TEST_KWIN_BUS");
        m_dataHome = qEnvironmentVariable("STASHWELL_TEST_KWIN_DATA_HOME");
        if (!m_socket.isEmpty() && !m_display.isEmpty() && !m_bus.isEmpty() &&
            !m_dataHome.isEmpty())
            return;
        if (!m_started.start(QStringLiteral(STASHWELL_HEADLESS_KWIN), {}, 30000)) {
            m_socket.clear();
            return;
        }
        m_socket = m_started.line(0);
        m_display = m_started.line(2);
        m_bus = m_started.line(3);
        m_dataHome = m_started.line(4);
    }

    bool isRunning() const { return !m_socket.isEmpty(); }
    // The Wayland socket's absolute path, as WAYLAND_DISPLAY takes it.
    QString socket() const { return m_socket; }
    // KWin's XWayland, as DISPLAY takes it.
    QString display() const { return m_display; }
    // The session bus KWin serves its global shortcuts on.
    QString busAddress() const { return m_bus; }
    // The session's XDG_DATA_HOME, as KWin reads it: desktop entries in its "applications"
    // folder are those of programs the user installed.
    QString dataHome() const { return m_dataHome; }
    QString error() const { return m_started.error(); }

    // The environment of a program in this Plasma session.
    QProcessEnvironment sessionEnvironment(QProcessEnvironment base) const {
        base.insert(QStringLiteral("WAYLAND_DISPLAY"), m_socket);
        base.insert(QStringLiteral("DISPLAY"), m_display);
        base.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus);
        base.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
        base.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        return base;
    }

private:
    QString m_socket;
    QString m_display;
    QString m_bus;
    QString m_dataHome;
    ScriptedCompositor m_started;
};

#define STASHWELL_REQUIRE_KWIN(kwin) STASHWELL_REQUIRE_COMPOSITOR(kwin, "headless KWin")
