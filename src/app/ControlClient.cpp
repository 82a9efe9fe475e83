#include "app/ControlClient.h"

#include "app/RuntimeFolder.h"
#include "platform/SocketPeer.h"

#include <QLocalSocket>
#include <unistd.h>

namespace {

using Outcome = ControlClient::Outcome;

Outcome exchange(const QString &socketPath, const ControlCommand &command, int answerTimeoutMs,
                 int quitTimeoutMs, QByteArray *answer, QString *reason) {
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
        // Once its files are written (or failed to be) the program says which, and closes
        // its end when the process ends.
        QByteArray result;
        while (ControlCommand::readLine(socket, ControlCommand::maxReplyLength, &result) ==
                   ControlCommand::LineRead::Incomplete &&
               socket.state() == QLocalSocket::ConnectedState) {
            if (!socket.waitForReadyRead(quitTimeoutMs) &&
                socket.state() == QLocalSocket::ConnectedState)
                return Outcome::NoAnswer;
        }
        if (result == ControlCommand::savedReply)
            return Outcome::Done;
        if (!result.startsWith(ControlCommand::notSavedPrefix))
            return Outcome::Unconfirmed;
        if (reason)
            *reason =
                QString::fromUtf8(result.sliced(ControlCommand::notSavedPrefix.size()).trimmed());
        return Outcome::NotSaved;
    }
    socket.disconnectFromServer();
    return Outcome::Done;
}

} // namespace

Outcome ControlClient::send(const QString &socketPath, const ControlCommand &command,
                            int answerTimeoutMs, int quitTimeoutMs, QString *reason) {
    return exchange(socketPath, command, answerTimeoutMs, quitTimeoutMs, nullptr, reason);
}

Outcome ControlClient::ask(const QString &socketPath, const ControlCommand &question,
                           QByteArray *answer, int answerTimeoutMs) {
    return exchange(socketPath, question, answerTimeoutMs, answerTimeoutMs, answer, nullptr);
}
