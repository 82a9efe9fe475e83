#pragma once

#include "app/StatusMenu.h"
#include "app/StatusMenuHost.h"

#include <QList>
#include <QObject>
#include <memory>

class QAction;
class QMenu;
class QMessageBox;
class QSystemTrayIcon;

// The program's permanent presence on the desktop: an icon in the system tray with the
// status menu. Without a tray host (a bare X server) the icon stays hidden and the
// program runs on; the panel's hot key still works.
class StatusBarController final : public QObject, public StatusMenuHost {
    Q_OBJECT
public:
    static constexpr QLatin1StringView iconPath{":/icons/stashwell.svg"};

    StatusBarController(HistoryStore &store, ClipboardMonitor &monitor,
                        PanelController &panelController, KeySender &keySender,
                        LoginItem &loginItem, QObject *parent = nullptr);
    ~StatusBarController() override;

    QMenu *menu() const { return m_menu.get(); }
    QSystemTrayIcon *trayIcon() const { return m_trayIcon; }

    // The menu is about to open: titles and check marks are read afresh.
    void refresh();

    // The desktop lets the program's own hot keys work only while an X11 window is in
    // front (a Wayland session without the portal's global shortcuts): the menu then offers
    // "Set Up Hot Keys…", which tells how to bind the command line to keys instead.
    void offerHotKeySetup();
    static QString hotKeySetupTitle();
    static QString hotKeySetupText();

    bool confirmClearHistory() override;
    void showAbout() override;
    void quit() override;

    // The confirmation of "Clear History…", built but not yet shown.
    static std::unique_ptr<QMessageBox> clearHistoryAlert();

private:
    StatusMenu m_statusMenu;
    std::unique_ptr<QMenu> m_menu;
    QList<QAction *> m_actions; // one per entry, separators included
    QSystemTrayIcon *m_trayIcon;
};
