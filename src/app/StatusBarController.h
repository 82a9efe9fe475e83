#pragma once

#include "app/StatusMenu.h"

#include <QList>
#include <QObject>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

// The program's permanent presence on the desktop: an icon in the system tray with the
// status menu. Without a tray host (a bare X server, GNOME) the icon stays hidden and the
// program runs on; the panel's ⋯ menu then carries the entries only this menu has.
class StatusBarController final : public QObject {
    Q_OBJECT
public:
    static constexpr QLatin1StringView iconPath{":/icons/stashwell.svg"};

    // `program` answers the program's own entries, `host` opens the dialogs.
    StatusBarController(HistoryStore &store, ClipboardMonitor &monitor,
                        PanelController &panelController, ProgramMenu &program,
                        StatusMenuHost &host, QObject *parent = nullptr);
    ~StatusBarController() override;

    QMenu *menu() const { return m_menu.get(); }
    QSystemTrayIcon *trayIcon() const { return m_trayIcon; }

    // The menu is about to open: titles and check marks are read afresh.
    void refresh();

    // Whether the menus offer "Set Up Hot Keys…" (the program's, then this one's entry).
    void setHotKeySetupOffered(bool offered);
    bool isHotKeySetupOffered() const;

private:
    ProgramMenu &m_program;
    StatusMenu m_statusMenu;
    std::unique_ptr<QMenu> m_menu;
    QList<QAction *> m_actions;       // one per entry, separators included
    QAction *m_hotKeySetup = nullptr; // once offered: outside the entries, before "About"
    QSystemTrayIcon *m_trayIcon;
};
