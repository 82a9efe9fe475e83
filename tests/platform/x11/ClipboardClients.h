#pragma once

// Real X clients for the clipboard tests: xclip and the selection-owner tool, run as
// separate processes and ended by their own PID (xclip -quiet stays in the foreground).

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <csignal>
#include <optional>

class ClipboardOwner {
public:
    ClipboardOwner() = default;
    ClipboardOwner(const ClipboardOwner &) = delete;
    ClipboardOwner &operator=(const ClipboardOwner &) = delete;
    ~ClipboardOwner() { end(); }

    // xclip owning `selection` with one target.
    void startXclip(const QString &target, const QByteArray &bytes,
                    const QString &selection = QStringLiteral("clipboard")) {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("xclip"),
                        {QStringLiteral("-quiet"), QStringLiteral("-selection"), selection,
                         QStringLiteral("-t"), target, QStringLiteral("-i")});
        m_process.waitForStarted();
        m_process.write(bytes);
        m_process.closeWriteChannel();
    }

    // The selection-owner tool (Qt) with TARGET=TEXT or TARGET=@FILE arguments.
    bool startTool(const QStringList &arguments) {
        m_process.start(QStringLiteral(STASHWELL_SELECTION_OWNER), arguments);
        return QTest::qWaitFor(
            [this] { return m_process.readAllStandardOutput().contains("owned"); }, 10000);
    }

    qint64 pid() const { return m_process.processId(); }

    void end() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGCONT);
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

// Runs `xclip -o` with these arguments without blocking the event loop, so that this
// process can serve the selection it owns meanwhile. Absent when xclip fails.
inline std::optional<QByteArray> readWithXclip(const QStringList &arguments) {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                QStringList{QStringLiteral("-o"), QStringLiteral("-selection"),
                            QStringLiteral("clipboard")} +
                    arguments);
    QByteArray output;
    const bool finished = QTest::qWaitFor(
        [&] {
            output += xclip.readAllStandardOutput();
            return xclip.state() == QProcess::NotRunning;
        },
        15000);
    output += xclip.readAllStandardOutput();
    if (!finished || xclip.exitStatus() != QProcess::NormalExit || xclip.exitCode() != 0)
        return std::nullopt;
    return output;
}
