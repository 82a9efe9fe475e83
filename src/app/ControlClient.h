#pragma once

#include "app/ControlCommand.h"

#include <QString>

// Sends one control command to the running program and waits for its answer.
namespace ControlClient {

enum class Outcome {
    Done,        // the program took the command (after --quit: its files are written)
    NotRunning,  // nobody listens on the socket
    NoAnswer,    // connected, but no answer came in time
    Refused,     // the program did not understand the command (an older version)
    NotOurs,     // the socket, or the process serving it, is another user's: nothing was sent
    NotSaved,    // it quit, but could not write its files (`reason` says why)
    Unconfirmed, // it quit without saying whether its files were written
};

// `socketPath` is the running program's local socket. A quit is Done only once the
// program has said its files are written.
Outcome send(const QString &socketPath, const ControlCommand &command, int answerTimeoutMs = 5000,
             int quitTimeoutMs = 60000, QString *reason = nullptr);
// The same for a question (Status): `answer` gets what the program answered when Done.
Outcome ask(const QString &socketPath, const ControlCommand &question, QByteArray *answer,
            int answerTimeoutMs = 5000);

} // namespace ControlClient
