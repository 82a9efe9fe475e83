#pragma once

#include "app/LoginItem.h"
#include "app/SystemLog.h"

#include <QString>
#include <functional>
#include <optional>

// Launch at login as an XDG autostart entry: <autostart folder>/<app id>.desktop that
// starts the program. Enabled while the entry exists and is not hidden.
//
// The entry starts the running program by its absolute path, unless that program is a
// copy outside PATH (a build in a checkout) while PATH finds an installed `stashwell`:
// then it starts `stashwell` by name, so that removing the copy does not silently end the
// start at login.
class LaunchAtLogin final : public LoginItem {
public:
    using LogLine = std::function<void(const QString &line)>;
    // The `stashwell` that PATH finds now, empty for none: asked each time, as the program
    // may be installed or removed while this one runs.
    using ProgramOnPath = std::function<QString()>;

    static constexpr QLatin1StringView failurePrefix{"Stashwell: launch-at-login toggle failed: "};
    // The program's name where it is installed, as PATH finds it.
    static constexpr QLatin1StringView installedName{"stashwell"};

    // `programPath` is the running program.
    LaunchAtLogin(QString autostartFolder, QString appId, QString programPath,
                  ProgramOnPath programOnPath, LogLine log = &SystemLog::error);

    // The user's autostart folder (under the XDG config folder), the running program and
    // the one PATH finds.
    static LaunchAtLogin forThisProgram(const QString &appId);

    QString entryPath() const;
    bool isEnabled() const override;
    void toggle() override;
    // What the entry starts: the enabled one's program, or the one enabling would write.
    QString helpText() const override;

    // What enabling writes into Exec: the running program, or installedName.
    QString programToStart() const;

    // The desktop entry that starts `program` (an absolute path, or installedName);
    // absent for a path no entry can hold.
    static std::optional<QString> entryText(const QString &program);
    // The program the Exec line of a desktop entry starts; absent without one.
    static std::optional<QString> programOfEntry(const QString &entryPath);

private:
    // Each returns the error, absent on success.
    std::optional<QString> enable() const;
    std::optional<QString> disable() const;

    QString m_autostartFolder;
    QString m_appId;
    QString m_programPath;
    ProgramOnPath m_programOnPath;
    LogLine m_log;
};
