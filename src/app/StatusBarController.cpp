#include "app/StatusBarController.h"

#include "app/ProgramMenu.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

using Action = StatusMenu::Action;

StatusBarController::StatusBarController(HistoryStore &store, ClipboardMonitor &monitor,
                                         PanelController &panelController, ProgramMenu &program,
                                         StatusMenuHost &host, QObject *parent)
    : QObject(parent)
    , m_program(program)
    , m_statusMenu(store, monitor, panelController, program, host)
    , m_menu(std::make_unique<QMenu>())
    , m_trayIcon(new QSystemTrayIcon(QIcon(iconPath), this)) {
    for (const MenuEntry &entry : StatusMenu::initialEntries()) {
        const Action *what = std::get_if<Action>(&entry.command);
        if (!what) {
            m_actions.append(m_menu->addSeparator());
            continue;
        }
        QAction *action = m_menu->addAction(entry.title);
        action->setCheckable(entry.checkable);
        action->setShortcut(entry.shortcut);
        connect(action, &QAction::triggered, this,
                [this, action = *what] { m_statusMenu.trigger(action); });
        m_actions.append(action);
    }
    // An entry's help shows as a tool tip where the pointer rests on it.
    m_menu->setToolTipsVisible(true);
    connect(m_menu.get(), &QMenu::aboutToShow, this, &StatusBarController::refresh);

    m_trayIcon->setToolTip(QStringLiteral("Stashwell"));
    m_trayIcon->setContextMenu(m_menu.get());
    // A left click opens the menu too, as the menu is all the icon offers.
    connect(m_trayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    m_menu->popup(QCursor::pos());
            });
    m_trayIcon->show();
}

// Defined here, where QMenu is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it.
StatusBarController::~StatusBarController() = default;

void StatusBarController::refresh() {
    const QList<MenuEntry> entries = m_statusMenu.entries();
    for (qsizetype i = 0; i < entries.size() && i < m_actions.size(); ++i) {
        if (entries[i].kind != MenuEntry::Kind::Command)
            continue;
        m_actions[i]->setText(entries[i].title);
        m_actions[i]->setChecked(entries[i].checked);
        m_actions[i]->setToolTip(entries[i].helpText);
    }
}

void StatusBarController::setHotKeySetupOffered(bool offered) {
    m_program.setHotKeySetupOffered(offered);
    if (!m_hotKeySetup && offered) {
        // Outside the entries of the status menu, which stay aligned with m_actions.
        m_hotKeySetup = new QAction(m_program.entry(Action::SetUpHotKeys).title, m_menu.get());
        connect(m_hotKeySetup, &QAction::triggered, this,
                [this] { m_statusMenu.trigger(Action::SetUpHotKeys); });
        QAction *about = nullptr;
        const QList<MenuEntry> entries = StatusMenu::initialEntries();
        for (qsizetype i = 0; i < entries.size() && i < m_actions.size(); ++i)
            if (entries[i].command == MenuCommand(Action::ShowAbout))
                about = m_actions[i];
        m_menu->insertAction(about, m_hotKeySetup);
    }
    if (m_hotKeySetup)
        m_hotKeySetup->setVisible(offered);
}

bool StatusBarController::isHotKeySetupOffered() const {
    return m_hotKeySetup && m_hotKeySetup->isVisible();
}
