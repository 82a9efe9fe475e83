#pragma once

// An X server of the test's own (Xvfb), for what the shared one must not suffer: being
// ended under a running program. The server picks a free display itself (-displayfd).

#include <QByteArray>
#include <QProcess>
#include <QTest>
#include <xcb/xcb.h>

class PrivateXServer {
public:
    PrivateXServer() = default;
    PrivateXServer(const PrivateXServer &) = delete;
    PrivateXServer &operator=(const PrivateXServer &) = delete;
    ~PrivateXServer() { end(); }

    // True once the server accepts clients; display() then names it.
    bool start() {
        // -noreset: by default the server starts over when its last client leaves (the
        // check below is one), and a client that connects meanwhile is turned away.
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-noreset")});
        QByteArray number;
        const bool told = QTest::qWaitFor(
            [&] {
                number += m_server.readAllStandardOutput();
                return number.contains('\n');
            },
            10000);
        if (!told)
            return failed("Xvfb named no display");
        m_display = ':' + number.trimmed();
        // Told is not always reachable yet on a loaded machine: wait for a client to get in.
        if (!QTest::qWaitFor([&] { return accepts(m_display); }, 10000))
            return failed("Xvfb " + m_display + " accepts no client");
        return true;
    }

    QByteArray display() const { return m_display; }

    // Ends the server the way a session's end does (SIGTERM): every client loses its
    // connection at once.
    void end() {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }

private:
    static bool accepts(const QByteArray &display) {
        xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
        const bool accepted = !xcb_connection_has_error(connection);
        xcb_disconnect(connection);
        return accepted;
    }

    bool failed(const QByteArray &what) {
        qWarning("%s; it said: %s", what.constData(), m_server.readAllStandardError().constData());
        return false;
    }

    QProcess m_server;
    QByteArray m_display;
};
