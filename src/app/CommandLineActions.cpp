#include "app/CommandLineActions.h"

#include "app/CommandLine.h"
#include "app/ControlClient.h"

#include <cstdio>

namespace {

void print(std::FILE *stream, const QString &text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

int controlRunningProgram(const ControlCommand &command, const QString &serverName,
                          bool *startInstead) {
    QString reason;
    switch (ControlClient::send(serverName, command, 5000, 60000, &reason)) {
    case ControlClient::Outcome::Done:
        return 0;
    case ControlClient::Outcome::NotRunning:
        // As a desktop launcher would: asking for the panel starts the program.
        if (command.kind == ControlCommand::Kind::Show ||
            command.kind == ControlCommand::Kind::Toggle) {
            *startInstead = true;
            return 0;
        }
        print(stderr, QStringLiteral("stashwell: Stashwell is not running.\n"));
        return 1;
    case ControlClient::Outcome::NoAnswer:
        print(stderr, QStringLiteral("stashwell: the running Stashwell did not answer.\n"));
        return 1;
    case ControlClient::Outcome::Refused:
        print(stderr, QStringLiteral("stashwell: the running Stashwell does not know this "
                                     "command; it may be an older version.\n"));
        return 1;
    case ControlClient::Outcome::NotSaved:
        print(stderr,
              QStringLiteral("stashwell: Stashwell quit, but could not save the history: %1.\n")
                  .arg(reason));
        return 1;
    case ControlClient::Outcome::Unconfirmed:
        print(stderr, QStringLiteral("stashwell: Stashwell ended without confirming that it "
                                     "saved the history.\n"));
        return 1;
    }
    return 1;
}

} // namespace

std::optional<int> CommandLineActions::runBeforeStart(const QStringList &arguments,
                                                      const QString &serverName) {
    const CommandLine commandLine = CommandLine::parse(arguments);
    switch (commandLine.request) {
    case CommandLine::Request::Run:
        return std::nullopt;
    case CommandLine::Request::Help:
        print(stdout, CommandLine::helpText());
        return 0;
    case CommandLine::Request::Version:
        print(stdout, QStringLiteral("Stashwell " STASHWELL_VERSION "\n"));
        return 0;
    case CommandLine::Request::Invalid:
        print(stderr,
              QStringLiteral("stashwell: %1\nTry 'stashwell --help'.\n").arg(commandLine.error));
        return 2;
    case CommandLine::Request::Control: {
        bool startInstead = false;
        const int exitCode = controlRunningProgram(*commandLine.command, serverName, &startInstead);
        if (startInstead)
            return std::nullopt;
        return exitCode;
    }
    }
    return 2;
}
