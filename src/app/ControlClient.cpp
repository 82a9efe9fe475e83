#include "app/ControlClient.h"

#include <QLocalSocket>

ControlClient::Outcome ControlClient::send(const QString &serverName, const ControlCommand &command,
                                           int answerTimeoutMs, int quitTimeoutMs,
                                           QString *reason) {
    QLocalSocket socket;
    socket.connectToServer(serverName);
    // A socket that nobody serves (none, or left behind by a crash) refuses at once.
    if (!socket.waitForConnected(answerTimeoutMs))
        return Outcome::NotRunning;
    const QByteArray request = command.requestLine();
    socket.write(request);
    if (!socket.waitForBytesWritten(answerTimeoutMs))
        return Outcome::NoAnswer;
    while (!socket.canReadLine() && socket.bytesAvailable() < ControlCommand::maxLineLength) {
        if (!socket.waitForReadyRead(answerTimeoutMs))
            return Outcome::NoAnswer;
    }
    if (socket.readLine(ControlCommand::maxLineLength) != ControlCommand::okReply)
        return Outcome::Refused;
    if (command.kind == ControlCommand::Kind::Quit) {
        // Once its files are written (or failed to be) the program says which, and closes
        // its end when the process ends.
        while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState) {
            if (!socket.waitForReadyRead(quitTimeoutMs) &&
                socket.state() == QLocalSocket::ConnectedState)
                return Outcome::NoAnswer;
        }
        const QByteArray result = socket.readLine(ControlCommand::maxLineLength);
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
