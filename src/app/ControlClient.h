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
    NotSaved,    // it quit, but could not write its files (`reason` says why)
    Unconfirmed, // it quit without saying whether its files were written
};

// `serverName` is the running program's local socket. A quit is Done only once the
// program has said its files are written.
Outcome send(const QString &serverName, const ControlCommand &command, int answerTimeoutMs = 5000,
             int quitTimeoutMs = 60000, QString *reason = nullptr);

} // namespace ControlClient
