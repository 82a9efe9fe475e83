#pragma once

// Real X clients for the clipboard tests: xclip, the selection-owner tool (Qt) and a GTK
// program, run as separate processes and ended by their own PID (xclip -quiet stays in the
// foreground).

#include "support/ClientOutput.h"

#include <QByteArray>
#include <QDeadlineTimer>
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
        startToolProcess(arguments);
        return QTest::qWaitFor([this] { return output().contains("owned\n"); }, 10000);
    }

    // As startTool(), and then waits `ms` for a request for `target`, all without letting
    // this thread's event loop run: as if the program's main thread were busy meanwhile.
    // Whether the request came.
    bool startToolAndAwaitRequestWhileBusy(const QStringList &arguments, const QString &target,
                                           int ms) {
        startToolProcess(arguments);
        QDeadlineTimer deadline(ms);
        const QByteArray request = "asked " + target.toUtf8() + ' ';
        while (!output().contains(request) && !deadline.hasExpired())
            m_process.waitForReadyRead(int(deadline.remainingTime()));
        return output().contains(request);
    }
#endif

    // What the owner tool was asked for so far, in order, TARGETS included.
    QStringList askedTargets() {
        QStringList targets;
        for (const QByteArray &line : output().split('\n'))
            if (line.startsWith("asked "))
                targets.append(QString::fromUtf8(line.split(' ').value(1)));
        return targets;
    }

    // The times the requests of askedTargets() carried (0 is CurrentTime).
    QList<quint32> requestTimes() {
        QList<quint32> times;
        for (const QByteArray &line : output().split('\n'))
            if (line.startsWith("asked "))
                times.append(line.split(' ').value(2).toUInt());
        return times;
    }

    // The server's time of the owner tool's taking the selection, once it has told it.
    std::optional<quint32> ownedAt() {
        for (const QByteArray &line : output().split('\n'))
            if (line.startsWith("owned-at "))
                return line.mid(9).toUInt();
        return std::nullopt;
    }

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

    // Stops and continues the owner as a debugger or the system might. Only a running
    // owner: the process id of one that has ended is 0, and a signal to 0 would reach this
    // whole process group.
    void stop() {
        if (m_process.processId() > 0)
            ::kill(pid_t(m_process.processId()), SIGSTOP);
    }
    void resume() {
        if (m_process.processId() > 0)
            ::kill(pid_t(m_process.processId()), SIGCONT);
    }

    void end() {
        if (m_process.state() == QProcess::NotRunning || m_process.processId() <= 0)
            return;
        ::kill(pid_t(m_process.processId()), SIGCONT);
        m_process.kill();
        m_process.waitForFinished();
    }

private:
#ifdef STASHWELL_SELECTION_OWNER
    void startToolProcess(const QStringList &arguments) {
        // An X client whatever else the environment offers (a Wayland test's compositor).
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(STASHWELL_SELECTION_OWNER), arguments);
    }
#endif

    // Everything the owner printed so far.
    const QByteArray &output() {
        // What the owner wrote before it answered is there by the time its answer has been
        // read, whether or not the event loop has looked since.
        m_process.waitForReadyRead(0);
        m_output += m_process.readAllStandardOutput();
        return m_output;
    }

    QProcess m_process;
    QByteArray m_output;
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
