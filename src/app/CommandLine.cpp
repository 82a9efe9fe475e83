#include "app/CommandLine.h"

#include <QCommandLineParser>

namespace {

using Kind = ControlCommand::Kind;

struct ControlOption {
    Kind kind;
    QString name;
    QString description;
};

const QList<ControlOption> &controlOptions() {
    static const QList<ControlOption> options{
        {Kind::Toggle, QStringLiteral("toggle"),
         QStringLiteral("Show the panel, or hide it when it is shown (the panel's hot key). "
                        "Starts Stashwell when it is not running.")},
        {Kind::Show, QStringLiteral("show"),
         QStringLiteral("Show the panel. Starts Stashwell when it is not running.")},
        {Kind::Hide, QStringLiteral("hide"), QStringLiteral("Hide the panel.")},
        {Kind::Slot, QStringLiteral("slot"),
         QStringLiteral("Put hot slot <N> (1 to 5) on the clipboard and paste it into the "
                        "window you work in, as its hot key does.")},
        {Kind::Quit, QStringLiteral("quit"),
         QStringLiteral("Save everything and quit the running Stashwell.")},
        {Kind::Status, QStringLiteral("status"),
         QStringLiteral("Print what the running Stashwell works with: the desktop session and "
                        "the way it reaches the clipboard, the hot keys, the paste keystroke "
                        "and the application in front (for bug reports).")},
    };
    return options;
}

// The value name "N" is what makes the parser demand a value after --slot; the others are plain
// flags.
QCommandLineOption optionFor(const ControlOption &option) {
    if (option.kind == Kind::Slot)
        return QCommandLineOption(option.name, option.description, QStringLiteral("N"));
    return QCommandLineOption(option.name, option.description);
}

void describe(QCommandLineParser &parser) {
    parser.setApplicationDescription(
        QStringLiteral("Keeps everything you copy.\n\nWith no option, starts Stashwell, or "
                       "shows the panel of the one that runs. Each option below acts on the "
                       "running Stashwell and ends; bind them to keys in your desktop's "
                       "keyboard settings."));
    for (const ControlOption &option : controlOptions())
        parser.addOption(optionFor(option));
    // Not addHelpOption(): its --help-all describes Qt's own options, which this command
    // line does not take.
    parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show this help.")));
    parser.addVersionOption();
}

CommandLine invalid(const QString &error) {
    return {CommandLine::Request::Invalid, std::nullopt, error};
}

} // namespace

// Uses the parser's parse(), which reports errors by its result, whereas process() would print and
// exit by itself. Help is tested before version, and both before the control options, so `--help
// --toggle` gives help.
CommandLine CommandLine::parse(const QStringList &arguments) {
    QCommandLineParser parser;
    describe(parser);
    if (!parser.parse(arguments))
        return invalid(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return invalid(QStringLiteral("Unexpected argument '%1'.")
                           .arg(parser.positionalArguments().constFirst()));
    if (parser.isSet(QStringLiteral("help")))
        return {Request::Help, std::nullopt, {}};
    if (parser.isSet(QStringLiteral("version")))
        return {Request::Version, std::nullopt, {}};

    // Runs through the whole table even after a match, so that a second action is noticed.
    std::optional<ControlCommand> command;
    for (const ControlOption &option : controlOptions()) {
        if (!parser.isSet(option.name))
            continue;
        // The first test catches two different actions, such as `--show --hide`. The second
        // catches `--slot 1 --slot 2`, which is a single option with two values; flags carry no
        // values.
        if (command || parser.values(option.name).size() > 1)
            return invalid(QStringLiteral("Give one action at a time."));
        command = ControlCommand{option.kind};
        if (option.kind != Kind::Slot)
            continue;
        bool isNumber = false;
        // toInt() gives 0 for text that is no number, and the flag lets the error cover that too:
        // `--slot 3` is stored as 3, while `--slot 6` and `--slot x` are invalid.
        command->slotNumber = parser.value(option.name).toInt(&isNumber);
        if (!isNumber || command->slotNumber < 1 || command->slotNumber > ControlCommand::slotCount)
            return invalid(QStringLiteral("The slot number must be 1 to %1, not '%2'.")
                               .arg(ControlCommand::slotCount)
                               .arg(parser.value(option.name)));
    }
    // A default CommandLine has Request::Run, the plain start without options.
    if (!command)
        return {};
    return {Request::Control, command, {}};
}

QString CommandLine::helpText() {
    QCommandLineParser parser;
    describe(parser);
    // The parser names the program only when an application object exists, which the
    // command line does not need.
    return parser.helpText().replace(QLatin1String("<executable_name>"),
                                     QLatin1String("stashwell"));
}
