#pragma once

// Real X clients for the clipboard tests: xclip, the selection-owner tool (Qt) and a GTK
// program, run as separate processes and ended by their own PID (xclip -quiet stays in the
// foreground).

#include "support/ClientOutput.h"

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

#ifdef STASHWELL_SELECTION_OWNER
    // The selection-owner tool (Qt) with TARGET=TEXT or TARGET=@FILE arguments.
    bool startTool(const QStringList &arguments) {
        m_process.start(QStringLiteral(STASHWELL_SELECTION_OWNER), arguments);
        return QTest::qWaitFor(
            [this] { return m_process.readAllStandardOutput().contains("owned"); }, 10000);
    }
#endif

#ifdef STASHWELL_GTK_IMAGE_OWNER
    // The GTK program copying the image in `imageFile`. Debian's python3-gi belongs to
    // Debian's interpreter, whatever else `python3` may name on PATH.
    bool startGtkImageOwner(const QString &imageFile) {
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(STASHWELL_GTK_IMAGE_OWNER), imageFile});
        return QTest::qWaitFor(
            [this] { return m_process.readAllStandardOutput().contains("owned"); }, 10000);
    }
#endif

    qint64 pid() const {
        return m_process.processId();
    }

    // Stops and continues the owner as a debugger or the system might.
    void stop() {
        ::kill(pid_t(m_process.processId()), SIGSTOP);
    }
    void resume() {
        ::kill(pid_t(m_process.processId()), SIGCONT);
    }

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
    return outputOfClient(QStringLiteral("xclip"),
                          QStringList{QStringLiteral("-o"), QStringLiteral("-selection"),
                                      QStringLiteral("clipboard")} +
                              arguments);
}

// The clipboard's text as another application pastes it; absent when xclip fails.
inline std::optional<QString> clipboardTextByXclip() {
    const std::optional<QByteArray> bytes = readWithXclip({});
    return bytes ? std::optional<QString>(QString::fromUtf8(*bytes)) : std::nullopt;
}
