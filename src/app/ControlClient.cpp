#include "app/ControlClient.h"

#include <QLocalSocket>

ControlClient::Outcome ControlClient::send(const QString &serverName, const ControlCommand &command,
                                           int answerTimeoutMs, int quitTimeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(serverName);
    // A socket that nobody serves (none, or left behind by a crash) refuses at once.
    if (!socket.waitForConnected(answerTimeoutMs))
        return Outcome::NotRunning;
    const QByteArray request = command.requestLine();
    socket.write(request);
    if (!socket.waitForBytesWritten(answerTimeoutMs))
        return Outcome::NoAnswer;
    QByteArray reply;
    ControlCommand::LineRead read;
    while ((read = ControlCommand::readLine(socket, ControlCommand::maxLineLength, &reply)) ==
           ControlCommand::LineRead::Incomplete) {
        if (!socket.waitForReadyRead(answerTimeoutMs))
            return Outcome::NoAnswer;
    }
    if (read != ControlCommand::LineRead::Line || reply != ControlCommand::okReply)
        return Outcome::Refused;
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
