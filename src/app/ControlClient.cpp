#include "app/ControlClient.h"

#include "app/RuntimeFolder.h"
#include "platform/SocketPeer.h"

#include <QLocalSocket>
#include <unistd.h>

namespace {

using Outcome = ControlClient::Outcome;

Outcome exchange(const QString &socketPath, const ControlCommand &command, int answerTimeoutMs,
                 int quitTimeoutMs, QByteArray *answer) {
    if (!RuntimeFolder::socketPathIsOurs(socketPath))
        return Outcome::NotOurs;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    // A socket that nobody serves (none, or left behind by a crash) refuses at once.
    if (!socket.waitForConnected(answerTimeoutMs))
        return Outcome::NotRunning;
    // Whoever serves the socket learns nothing from us, and cannot answer for the program,
    // unless it runs as this user: the kernel tells who listens.
    const std::optional<SocketPeer> peer = SocketPeer::of(int(socket.socketDescriptor()));
    if (!peer || peer->uid != ::geteuid()) {
        socket.abort();
        return Outcome::NotOurs;
    }
    const QByteArray request = command.requestLine();
    socket.write(request);
    if (!socket.waitForBytesWritten(answerTimeoutMs))
        return Outcome::NoAnswer;
    QByteArray reply;
    ControlCommand::LineRead read;
    while ((read = ControlCommand::readLine(socket, ControlCommand::maxReplyLength, &reply)) ==
           ControlCommand::LineRead::Incomplete) {
        if (!socket.waitForReadyRead(answerTimeoutMs))
            return Outcome::NoAnswer;
    }
    const std::optional<QByteArray> answered =
        read == ControlCommand::LineRead::Line ? ControlCommand::answerOf(reply) : std::nullopt;
    if (!answered)
        return Outcome::Refused;
    if (answer)
        *answer = *answered;
    if (command.kind == ControlCommand::Kind::Quit) {
        // The program closes its end when the process ends, after the termination path.
        if (socket.state() != QLocalSocket::UnconnectedState &&
            !socket.waitForDisconnected(quitTimeoutMs))
            return Outcome::NoAnswer;
        return Outcome::Done;
    }
    socket.disconnectFromServer();
    return Outcome::Done;
}

} // namespace

Outcome ControlClient::send(const QString &socketPath, const ControlCommand &command,
                            int answerTimeoutMs, int quitTimeoutMs) {
    return exchange(socketPath, command, answerTimeoutMs, quitTimeoutMs, nullptr);
}

Outcome ControlClient::ask(const QString &socketPath, const ControlCommand &question,
                           QByteArray *answer, int answerTimeoutMs) {
    return exchange(socketPath, question, answerTimeoutMs, answerTimeoutMs, answer);
}
