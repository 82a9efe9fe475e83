#pragma once

#include "commands/CommandName.h"

#include <QObject>
#include <QString>

// The commands of the tray menu: the program's own, beside the panel's. Where no tray shows
// that menu, the panel's ⋯ menu carries those it has no road to otherwise (Auto-Paste, Launch
// at Login, About); Set Up Hot Keys… is in both while the hot keys miss windows.
namespace ProgramCommand {
Q_NAMESPACE

enum class Tray {
    TogglePanel,
    TogglePause,
    ClearHistory,
    EnableAutoPaste,
    ToggleLaunchAtLogin,
    SetUpHotKeys,
    ShowAbout,
    Quit,
};
Q_ENUM_NS(Tray)

// The enumerator's name with a lower-case first letter: Tray::ShowAbout is "showAbout".
inline QString name(Tray command) {
    return commandName(command);
}

// The entry's title as the menu is built, before it reads any state: both menus show these.
inline QString title(Tray command) {
    switch (command) {
    case Tray::TogglePanel:
        return QStringLiteral("Show Stashwell");
    case Tray::TogglePause:
        return QStringLiteral("Pause Capture");
    case Tray::ClearHistory:
        return QStringLiteral("Clear History…");
    case Tray::EnableAutoPaste:
        return QStringLiteral("Enable Auto-Paste…");
    case Tray::ToggleLaunchAtLogin:
        return QStringLiteral("Launch at Login");
    case Tray::SetUpHotKeys:
        return QStringLiteral("Set Up Hot Keys…");
    case Tray::ShowAbout:
        return QStringLiteral("About Stashwell");
    case Tray::Quit:
        return QStringLiteral("Quit Stashwell");
    }
    return {};
}

// The titles that follow the state when the menu opens.
inline QString hidePanelTitle() {
    return QStringLiteral("Hide Stashwell");
}
inline QString autoPasteEnabledTitle() {
    return QStringLiteral("Auto-Paste Enabled");
}
} // namespace ProgramCommand
