#include "app/CommandLineActions.h"

#include "app/CommandLine.h"
#include "app/ControlClient.h"
#include "app/DetachedStart.h"
#include "app/RuntimeFolder.h"

#include <cstdio>

namespace {

void print(std::FILE *stream, const QString &text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// As a desktop launcher would: asking for the panel starts the program, in the background,
// and this command returns once the program shows its panel.
int startProgram(const RuntimeFolder &runtime) {
    const DetachedStart::Result started = DetachedStart::startAndWait(runtime);
    switch (started.outcome) {
    case DetachedStart::Outcome::Ready:
        // It shows its panel at start; the command still gets to act on it, as it would on
        // a program that was running already.
        return ControlClient::send(runtime.socketPath(),
                                   ControlCommand{ControlCommand::Kind::Show}) ==
                       ControlClient::Outcome::Done
                   ? 0
                   : 1;
    case DetachedStart::Outcome::Ended:
        print(stderr, QStringLiteral("stashwell: Stashwell did not start.%1\n")
                          .arg(started.log.isEmpty() ? QString() : u'\n' + started.log));
        return 1;
    case DetachedStart::Outcome::NoAnswer:
        print(stderr, QStringLiteral("stashwell: Stashwell was started but did not answer; its "
                                     "messages are in %1.\n")
                          .arg(DetachedStart::logPath(runtime)));
        return 1;
    case DetachedStart::Outcome::CannotStart:
        print(stderr, QStringLiteral("stashwell: Stashwell could not be started.\n"));
        return 1;
    }
    return 1;
}

int controlRunningProgram(const ControlCommand &command) {
    const RuntimeFolder runtime = RuntimeFolder::forThisUser();
    if (!runtime.isUsable()) {
        print(
            stderr,
            QStringLiteral("stashwell: cannot reach Stashwell: %1.\n").arg(runtime.problemText()));
        return 1;
    }
    QByteArray answer;
    QString reason;
    const ControlClient::Outcome outcome =
        command.kind == ControlCommand::Kind::Status
            ? ControlClient::ask(runtime.socketPath(), command, &answer)
            : ControlClient::send(runtime.socketPath(), command, 5000, 60000, &reason);
    switch (outcome) {
    case ControlClient::Outcome::Done:
        if (!answer.isEmpty())
            print(stdout, QString::fromUtf8(answer) + u'\n');
        return 0;
    case ControlClient::Outcome::NotRunning:
        if (command.kind == ControlCommand::Kind::Show ||
            command.kind == ControlCommand::Kind::Toggle)
            return startProgram(runtime);
        print(stderr, QStringLiteral("stashwell: Stashwell is not running.\n"));
        return 1;
    case ControlClient::Outcome::NoAnswer:
        print(stderr, QStringLiteral("stashwell: the running Stashwell did not answer.\n"));
        return 1;
    case ControlClient::Outcome::NotOurs:
        print(stderr, QStringLiteral("stashwell: the socket %1 is not served by this user's "
                                     "Stashwell; nothing was sent.\n")
                          .arg(runtime.socketPath()));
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

std::optional<int> CommandLineActions::runBeforeStart(const QStringList &arguments) {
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
    case CommandLine::Request::Control:
        return controlRunningProgram(*commandLine.command);
    }
    return 2;
}
