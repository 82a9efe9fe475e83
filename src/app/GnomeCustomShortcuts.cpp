/*
 * Adds the program's shortcuts to GNOME's settings by running the gsettings tool, one process per
 * value read or written. addProgramShortcuts() reads the user's list, has HotKeySetup parse it,
 * writes three values for each shortcut, and writes the extended list at the end. Each step goes
 * through gsettings(), which blocks the caller while it waits for its process, and the first
 * failure stops the run.
 */
#include "app/GnomeCustomShortcuts.h"

#include "app/HotKeySetup.h"

#include <QProcess>
#include <QStandardPaths>

namespace {
const QString mediaKeysSchema = QStringLiteral("org.gnome.settings-daemon.plugins.media-keys");
const QString customShortcutSchema =
    QStringLiteral("org.gnome.settings-daemon.plugins.media-keys.custom-keybinding");
// The limit for one gsettings process, not for the whole sequence of them.
constexpr int gsettingsTimeoutMs = 10000;
} // namespace

GnomeCustomShortcuts::GnomeCustomShortcuts(QProcessEnvironment environment)
    : m_environment(std::move(environment)) {}

bool GnomeCustomShortcuts::gsettings(const QStringList &arguments, QString *output,
                                     QString *error) const {
    // Found on the PATH of the environment it runs in (QProcess would search the caller's).
    const QString program = QStandardPaths::findExecutable(
        QStringLiteral("gsettings"),
        m_environment.value(QStringLiteral("PATH")).split(u':', Qt::SkipEmptyParts));
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.start(program.isEmpty() ? QStringLiteral("gsettings") : program, arguments);
    if (!process.waitForFinished(gsettingsTimeoutMs) ||
        process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // Still running here means the wait timed out; a process that never started or has already
        // ended skips the kill. The second wait lets the killed one finish before its stderr is
        // read.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
        // The reason is what gsettings wrote to stderr, or QProcess's own error text when it wrote
        // nothing, for example because it could not be started.
        if (error) {
            const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
            *error = QStringLiteral("gsettings %1 failed%2")
                         .arg(arguments.join(u' '),
                              said.isEmpty() ? process.errorString() : QStringLiteral(": ") + said);
        }
        return false;
    }
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return true;
}

bool GnomeCustomShortcuts::addProgramShortcuts(QString *error) {
    QString listText;
    if (!gsettings({QStringLiteral("get"), mediaKeysSchema, QStringLiteral("custom-keybindings")},
                   &listText, error))
        return false;
    const std::optional<QStringList> list = HotKeySetup::parseStringArray(listText);
    if (!list) {
        // Never replace a list that could not be read: the user's shortcuts would be lost.
        if (error)
            *error = QStringLiteral("the list of custom shortcuts could not be read: ") +
                     listText.trimmed();
        return false;
    }
    // Each shortcut first, the list last: the desktop picks up only complete entries.
    for (const HotKeySetup::Binding &binding : HotKeySetup::bindings()) {
        // A relocatable schema takes its path after a colon, so the same three keys exist once per
        // shortcut path.
        const QString schema = customShortcutSchema + u':' + HotKeySetup::gnomePath(binding);
        const std::pair<QString, QString> values[] = {
            {QStringLiteral("name"), binding.name},
            {QStringLiteral("command"), binding.command},
            {QStringLiteral("binding"), HotKeySetup::gnomeAccelerator(binding.chord)},
        };
        for (const auto &[key, value] : values) {
            // A failure part-way leaves the values already set in place, but the user's list has
            // not been touched yet.
            if (!gsettings({QStringLiteral("set"), schema, key, HotKeySetup::stringText(value)},
                           nullptr, error))
                return false;
        }
    }
    return gsettings({QStringLiteral("set"), mediaKeysSchema, QStringLiteral("custom-keybindings"),
                      HotKeySetup::stringArrayText(HotKeySetup::withProgramShortcuts(*list))},
                     nullptr, error);
}
