#pragma once

#include "app/RuntimeFolder.h"

#include <QString>

// Starts the program as a desktop launcher would, for `stashwell --show` and `--toggle`
// when none runs: in a session of its own, not tied to the terminal the command was typed
// in, with no input, its output discarded and its messages in a log in the runtime folder.
// Returns once the new program answers that it is ready, or has ended, or the time is up.
namespace DetachedStart {

enum class Outcome {
    Ready,       // it runs and has drawn its panel
    Ended,       // it ended before it was ready (see the log)
    NoAnswer,    // it runs, but was not ready in time
    CannotStart, // no process could be started
};

struct Result {
    Outcome outcome;
    QString log; // what it wrote to stderr, for Ended and NoAnswer
};

// The log the started program writes to, in `runtime`.
QString logPath(const RuntimeFolder &runtime);

Result startAndWait(const RuntimeFolder &runtime, int timeoutMs = 30000);

} // namespace DetachedStart
