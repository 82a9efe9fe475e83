#include "app/ProgramMenu.h"

#include "app/LoginItem.h"
#include "app/StatusMenuHost.h"
#include "platform/KeySender.h"

using ProgramCommand::Tray;

ProgramMenu::ProgramMenu(KeySender &keySender, LoginItem &loginItem, StatusMenuHost &host,
                         TrayAvailable trayAvailable)
    : m_keySender(keySender)
    , m_loginItem(loginItem)
    , m_host(host)
    , m_trayAvailable(std::move(trayAvailable)) {}

MenuEntry ProgramMenu::entry(Tray command) const {
    switch (command) {
    case Tray::EnableAutoPaste: {
        const bool trusted = m_keySender.isTrusted();
        return MenuEntry::checkItem(command,
                                    trusted ? ProgramCommand::autoPasteEnabledTitle()
                                            : ProgramCommand::title(command),
                                    trusted);
    }
    case Tray::ToggleLaunchAtLogin: {
        MenuEntry entry =
            MenuEntry::checkItem(command, ProgramCommand::title(command), m_loginItem.isEnabled());
        entry.helpText = m_loginItem.helpText();
        return entry;
    }
    case Tray::SetUpHotKeys:
    case Tray::ShowAbout:
        return MenuEntry::item(command, ProgramCommand::title(command));
    case Tray::TogglePanel:
    case Tray::TogglePause:
    case Tray::ClearHistory:
    case Tray::Quit:
        break;
    }
    qWarning("ProgramMenu: %s is the tray menu's own", qPrintable(ProgramCommand::name(command)));
    return MenuEntry::item(command, ProgramCommand::title(command));
}

QList<MenuEntry> ProgramMenu::panelEntries() const {
    const bool carried = !m_trayAvailable();
    QList<MenuEntry> entries;
    for (const Tray command :
         {Tray::EnableAutoPaste, Tray::ToggleLaunchAtLogin, Tray::SetUpHotKeys, Tray::ShowAbout}) {
        const bool offered = command == Tray::SetUpHotKeys ? m_hotKeySetupOffered : carried;
        if (offered)
            entries.append(entry(command));
    }
    return entries;
}

void ProgramMenu::run(Tray command) {
    switch (command) {
    case Tray::EnableAutoPaste:
        // The system's query shows only when trust is missing: a trusted session has
        // nothing to explain. The menu shows the outcome when it next opens.
        if (!m_keySender.isTrusted())
            m_keySender.requestTrust();
        return;
    case Tray::ToggleLaunchAtLogin:
        m_loginItem.toggle();
        return;
    case Tray::SetUpHotKeys:
        m_host.runHotKeySetup();
        return;
    case Tray::ShowAbout:
        m_host.showAbout();
        return;
    case Tray::TogglePanel:
    case Tray::TogglePause:
    case Tray::ClearHistory:
    case Tray::Quit:
        break;
    }
    qWarning("ProgramMenu: %s is the tray menu's own", qPrintable(ProgramCommand::name(command)));
}
