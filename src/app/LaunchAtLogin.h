#pragma once

#include "app/LoginItem.h"
#include "app/SystemLog.h"

#include <QString>
#include <functional>
#include <optional>

// Launch at login as an XDG autostart entry: <autostart folder>/<app id>.desktop that
// starts the installed program. Enabled while the entry exists and is not hidden.
class LaunchAtLogin final : public LoginItem {
public:
    using LogLine = std::function<void(const QString &line)>;

    static constexpr QLatin1StringView failurePrefix{"Stashwell: launch-at-login toggle failed: "};

    LaunchAtLogin(QString autostartFolder, QString appId, QString programPath,
                  LogLine log = &SystemLog::error);

    // The user's autostart folder (under the XDG config folder) and the running program.
    static LaunchAtLogin forThisProgram(const QString &appId);

    QString entryPath() const;
    bool isEnabled() const override;
    void toggle() override;

    // The desktop entry that starts `programPath`; absent for a path no entry can hold.
    static std::optional<QString> entryText(const QString &programPath);

private:
    // Each returns the error, absent on success.
    std::optional<QString> enable() const;
    std::optional<QString> disable() const;

    QString m_autostartFolder;
    QString m_appId;
    QString m_programPath;
    LogLine m_log;
};
