#pragma once

// An X server of the test's own (Xvfb), for what the shared one must not suffer: being
// ended under a running program. The server picks a free display itself (-displayfd).

#include <QByteArray>
#include <QProcess>
#include <QTest>

class PrivateXServer {
public:
    PrivateXServer() = default;
    PrivateXServer(const PrivateXServer &) = delete;
    PrivateXServer &operator=(const PrivateXServer &) = delete;
    ~PrivateXServer() { end(); }

    // True once the server accepts clients; display() then names it.
    bool start() {
        m_server.setStandardErrorFile(QProcess::nullDevice());
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        QByteArray number;
        const bool told = QTest::qWaitFor(
            [&] {
                number += m_server.readAllStandardOutput();
                return number.contains('\n');
            },
            10000);
        if (!told)
            return false;
        m_display = ':' + number.trimmed();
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
    QProcess m_server;
    QByteArray m_display;
};
