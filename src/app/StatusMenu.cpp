#include "app/StatusMenu.h"

#include "app/LoginItem.h"
#include "app/StatusMenuHost.h"
#include "capture/ClipboardMonitor.h"
#include "commands/PanelKeys.h"
#include "panel/PanelController.h"
#include "panel/PanelWindow.h"
#include "platform/KeySender.h"
#include "store/HistoryStore.h"

namespace {
using Action = StatusMenu::Action;
using Entry = StatusMenu::Entry;

const QString pauseTitle = QStringLiteral("Pause Capture");
const QString loginTitle = QStringLiteral("Launch at Login");
const QString enableAutoPasteTitle = QStringLiteral("Enable Auto-Paste…");

Entry separator() {
    return {};
}

Entry item(Action action, const QString &title, bool checkable = false,
           const QKeySequence &shortcut = {}) {
    Entry entry;
    entry.action = action;
    entry.title = title;
    entry.checkable = checkable;
    entry.shortcut = shortcut;
    return entry;
}
} // namespace

QString StatusMenu::clearInformativeText() {
    return QStringLiteral("Pinned items are kept. To remove pinned items too, use “Clear "
                          "Everything” in the panel’s ⋯ menu.");
}

StatusMenu::StatusMenu(HistoryStore &store, ClipboardMonitor &monitor,
                       PanelController &panelController, KeySender &keySender, LoginItem &loginItem,
                       StatusMenuHost &host)
    : m_store(store)
    , m_monitor(monitor)
    , m_panelController(panelController)
    , m_keySender(keySender)
    , m_loginItem(loginItem)
    , m_host(host) {}

QString StatusMenu::panelKeyText() {
    return PanelKeys::togglePanelHotKey();
}

QList<Entry> StatusMenu::initialEntries() {
    return {
        item(Action::TogglePanel, QStringLiteral("Show Stashwell")),
        item(Action::TogglePause, pauseTitle, true),
        separator(),
        item(Action::ClearHistory, QStringLiteral("Clear History…")),
        separator(),
        item(Action::EnableAutoPaste, enableAutoPasteTitle, true),
        item(Action::ToggleLaunchAtLogin, loginTitle, true),
        separator(),
        item(Action::ShowAbout, QStringLiteral("About Stashwell")),
        item(Action::Quit, QStringLiteral("Quit Stashwell"), false,
             QKeySequence(Qt::CTRL | Qt::Key_Q)),
    };
}

QList<Entry> StatusMenu::entries() const {
    QList<Entry> entries = initialEntries();
    for (Entry &entry : entries) {
        if (!entry.action)
            continue;
        switch (*entry.action) {
        case Action::TogglePanel:
            entry.title =
                (m_panelController.panel().isVisible() ? QStringLiteral("Hide Stashwell")
                                                       : QStringLiteral("Show Stashwell")) +
                QStringLiteral("  (") + panelKeyText() + u')';
            break;
        case Action::TogglePause:
            entry.checked = m_monitor.isPaused();
            break;
        case Action::EnableAutoPaste:
            entry.checked = m_keySender.isTrusted();
            entry.title =
                entry.checked ? QStringLiteral("Auto-Paste Enabled") : enableAutoPasteTitle;
            break;
        case Action::ToggleLaunchAtLogin:
            entry.checked = m_loginItem.isEnabled();
            entry.helpText = m_loginItem.helpText();
            break;
        case Action::ClearHistory:
        case Action::ShowAbout:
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
        break;
    case Action::TogglePause:
        m_monitor.setPaused(!m_monitor.isPaused());
        break;
    case Action::ClearHistory:
        if (m_host.confirmClearHistory())
            m_store.clearUnpinned();
        break;
    case Action::EnableAutoPaste:
        // The system's query shows only when trust is missing: a trusted session has
        // nothing to explain. The menu shows the outcome when it next opens.
        if (!m_keySender.isTrusted())
            m_keySender.requestTrust();
        break;
    case Action::ToggleLaunchAtLogin:
        m_loginItem.toggle();
        break;
    case Action::ShowAbout:
        m_host.showAbout();
        break;
    case Action::Quit:
        m_host.quit();
        break;
    }
}
