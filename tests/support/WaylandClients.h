#pragma once

// Real Wayland clipboard clients for the tests: wl-copy and wl-paste (Debian's
// wl-clipboard), run as processes of their own on the compositor WAYLAND_DISPLAY names.

#include "support/ClientOutput.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <csignal>
#include <optional>

// wl-copy owning the clipboard with one type, in the foreground so that it can be
// stopped and ended by its PID.
class WlCopy {
public:
    WlCopy(const QString &type, const QByteArray &bytes) {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("wl-copy"),
                        {QStringLiteral("--foreground"), QStringLiteral("--type"), type});
        m_process.waitForStarted();
        m_process.write(bytes);
        m_process.closeWriteChannel();
    }
    WlCopy(const WlCopy &) = delete;
    WlCopy &operator=(const WlCopy &) = delete;
    ~WlCopy() { end(); }

    // Only a running wl-copy: the process id of one that has ended is 0, and a signal to
    // 0 would reach this whole process group.
    void stop() {
        if (m_process.processId() > 0)
            ::kill(pid_t(m_process.processId()), SIGSTOP);
    }
    void end() {
        if (m_process.state() == QProcess::NotRunning || m_process.processId() <= 0)
            return;
        ::kill(pid_t(m_process.processId()), SIGCONT);
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

#ifdef STASHWELL_DATA_CONTROL_OWNER
// The data-control owner tool (a client of its own) owning the clipboard with exactly the
// types of its TYPE=TEXT and TYPE=@FILE arguments, answering as its options say; it tells
// which types it was asked for.
class DataControlOwner {
public:
    DataControlOwner() = default;
    DataControlOwner(const DataControlOwner &) = delete;
    DataControlOwner &operator=(const DataControlOwner &) = delete;
    ~DataControlOwner() { end(); }

    bool start(const QStringList &arguments) {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(STASHWELL_DATA_CONTROL_OWNER), arguments);
        return QTest::qWaitFor([this] { return output().contains("owned\n"); }, 10000);
    }

    // The types the owner was asked for so far, in order.
    QStringList askedTypes() {
        QStringList types;
        for (const QByteArray &line : output().split('\n'))
            if (line.startsWith("asked "))
                types.append(QString::fromUtf8(line.mid(6)));
        return types;
    }

    void end() {
        if (m_process.state() == QProcess::NotRunning || m_process.processId() <= 0)
            return;
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    const QByteArray &output() {
        m_process.waitForReadyRead(0);
        m_output += m_process.readAllStandardOutput();
        return m_output;
    }

    QProcess m_process;
    QByteArray m_output;
};
#endif

// Runs wl-paste with these arguments without blocking the event loop, so that this
// process can serve its own clipboard content meanwhile. Absent when wl-paste fails.
inline std::optional<QByteArray> runWlPaste(const QStringList &arguments) {
    return outputOfClient(QStringLiteral("wl-paste"), arguments);
}

inline std::optional<QByteArray> wlPaste(const QString &type) {
    return runWlPaste({QStringLiteral("--no-newline"), QStringLiteral("--type"), type});
}

inline QStringList wlPasteTypes() {
    const std::optional<QByteArray> list = runWlPaste({QStringLiteral("--list-types")});
    return list ? QString::fromUtf8(*list).split(u'\n', Qt::SkipEmptyParts) : QStringList();
}
