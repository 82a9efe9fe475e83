#include "app/StatusMenu.h"

#include "app/ProgramMenu.h"
#include "app/StatusMenuHost.h"
#include "capture/ClipboardMonitor.h"
#include "commands/PanelKeys.h"
#include "panel/PanelController.h"
#include "panel/PanelWindow.h"
#include "store/HistoryStore.h"

using Action = StatusMenu::Action;

QString StatusMenu::clearInformativeText() {
    return QStringLiteral("Pinned items are kept. To remove pinned items too, use “Clear "
                          "Everything” in the panel’s ⋯ menu.");
}

StatusMenu::StatusMenu(HistoryStore &store, ClipboardMonitor &monitor,
                       PanelController &panelController, ProgramMenu &program, StatusMenuHost &host)
    : m_store(store)
    , m_monitor(monitor)
    , m_panelController(panelController)
    , m_program(program)
    , m_host(host) {}

QString StatusMenu::panelKeyText() {
    return PanelKeys::togglePanelHotKey();
}

QList<MenuEntry> StatusMenu::initialEntries() {
    using ProgramCommand::title;
    MenuEntry quit = MenuEntry::item(Action::Quit, title(Action::Quit));
    quit.shortcut = QKeySequence(Qt::CTRL | Qt::Key_Q);
    return {
        MenuEntry::item(Action::TogglePanel, title(Action::TogglePanel)),
        MenuEntry::checkItem(Action::TogglePause, title(Action::TogglePause), false),
        MenuEntry::divider(),
        MenuEntry::item(Action::ClearHistory, title(Action::ClearHistory)),
        MenuEntry::divider(),
        MenuEntry::checkItem(Action::EnableAutoPaste, title(Action::EnableAutoPaste), false),
        MenuEntry::checkItem(Action::ToggleLaunchAtLogin, title(Action::ToggleLaunchAtLogin),
                             false),
        MenuEntry::divider(),
        MenuEntry::item(Action::ShowAbout, title(Action::ShowAbout)),
        quit,
    };
}

QList<MenuEntry> StatusMenu::entries() const {
    QList<MenuEntry> entries = initialEntries();
    for (MenuEntry &entry : entries) {
        const Action *action = std::get_if<Action>(&entry.command);
        if (!action)
            continue;
        switch (*action) {
        case Action::TogglePanel:
            entry.title = (m_panelController.panel().isVisible()
                               ? ProgramCommand::hidePanelTitle()
                               : ProgramCommand::title(Action::TogglePanel)) +
                          QStringLiteral("  (") + panelKeyText() + u')';
            break;
        case Action::TogglePause:
            entry.checked = m_monitor.isPaused();
            break;
        case Action::EnableAutoPaste:
        case Action::ToggleLaunchAtLogin:
        case Action::SetUpHotKeys:
        case Action::ShowAbout:
            entry = m_program.entry(*action);
            break;
        case Action::ClearHistory:
        case Action::Quit:
            break;
        }
    }
    return entries;
}

void StatusMenu::trigger(Action action) {
    switch (action) {
    case Action::TogglePanel:
        m_panelController.toggle();
        return;
    case Action::TogglePause:
        m_monitor.setPaused(!m_monitor.isPaused());
        return;
    case Action::ClearHistory:
        if (m_host.confirmClearHistory())
            m_store.clearUnpinned();
        return;
    case Action::EnableAutoPaste:
    case Action::ToggleLaunchAtLogin:
    case Action::SetUpHotKeys:
    case Action::ShowAbout:
        m_program.run(action);
        return;
    case Action::Quit:
        m_host.quit();
        return;
    }
}
