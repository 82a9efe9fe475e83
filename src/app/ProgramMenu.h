#pragma once

#include "commands/ProgramCommands.h"

#include <functional>

class KeySender;
class LoginItem;
class StatusMenuHost;

// The program's own commands that both menus offer: Auto-Paste, Launch at Login, Set Up Hot
// Keys… and About. One place says how each reads (its title, check mark and help, read
// afresh at every opening) and what it does, for the tray menu and for the panel's ⋯ menu,
// which carries them while no tray shows the tray menu (GNOME has none). It needs nothing of
// the panel, so the panel can be built with it.
class ProgramMenu final : public ProgramCommands {
public:
    // Whether a tray host shows the tray icon now (QSystemTrayIcon::isSystemTrayAvailable
    // in the program).
    using TrayAvailable = std::function<bool()>;

    ProgramMenu(KeySender &keySender, LoginItem &loginItem, StatusMenuHost &host,
                TrayAvailable trayAvailable);

    // The entry of one of the four commands above as it reads now.
    MenuEntry entry(ProgramCommand::Tray command) const;

    QList<MenuEntry> panelEntries() const override;
    // The four commands above; the tray menu runs its others itself.
    void run(ProgramCommand::Tray command) override;

    // Whether the menus offer "Set Up Hot Keys…": while the program's own hot keys do not
    // reach every window (X11 grabs in a Wayland session, keys the desktop refused).
    void setHotKeySetupOffered(bool offered) { m_hotKeySetupOffered = offered; }
    bool isHotKeySetupOffered() const { return m_hotKeySetupOffered; }

private:
    KeySender &m_keySender;
    LoginItem &m_loginItem;
    StatusMenuHost &m_host;
    TrayAvailable m_trayAvailable;
    bool m_hotKeySetupOffered = false;
};
