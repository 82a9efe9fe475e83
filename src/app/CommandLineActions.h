#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the command line asks for before the program would start: help, the version, or a
// control command for the running program. Writes to stdout and stderr.
namespace CommandLineActions {

// The exit code when the process is done with its command line; absent when the program
// should start here (no option). Control commands go to the program of this user's
// runtime folder; --show and --toggle start it in the background when none runs.
std::optional<int> runBeforeStart(const QStringList &arguments);

} // namespace CommandLineActions
