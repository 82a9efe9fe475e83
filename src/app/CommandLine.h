#pragma once

#include "app/ControlCommand.h"

#include <QString>
#include <QStringList>
#include <optional>

// The program's command line: no argument starts the program (or shows the panel of the
// one that runs); one control option sends that command to the running program.
struct CommandLine {
    enum class Request { Run, Control, Help, Version, Invalid };

    Request request = Request::Run;
    std::optional<ControlCommand> command; // for Request::Control
    QString error;                         // for Request::Invalid

    // `arguments` as main receives them, the program's name first.
    static CommandLine parse(const QStringList &arguments);
    static QString helpText();
};
