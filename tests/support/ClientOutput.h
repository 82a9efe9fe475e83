#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <optional>

// Runs another client to its end without blocking the event loop, so that this process can
// serve what it offers meanwhile, and collects its output. Absent when the client fails or
// takes longer than 15 s (it is then ended).
inline std::optional<QByteArray> outputOfClient(const QString &program,
                                                const QStringList &arguments) {
    QProcess client;
    client.start(program, arguments);
    QByteArray output;
    const bool finished = QTest::qWaitFor(
        [&] {
            output += client.readAllStandardOutput();
            return client.state() == QProcess::NotRunning;
        },
        15000);
    output += client.readAllStandardOutput();
    if (!finished) {
        client.kill();
        client.waitForFinished();
        return std::nullopt;
    }
    if (client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0)
        return std::nullopt;
    return output;
}
