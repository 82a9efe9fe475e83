#pragma once

#include "app/HotKeySetup.h"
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

    // Whether the menu offers "Set Up Hot Keys…": while the program's own hot keys do not
    // reach every window (X11 grabs in a Wayland session, keys the desktop refused). It
    // binds the command line to the same keys in the desktop instead (runHotKeySetup).
    void setHotKeySetupOffered(bool offered);
    bool isHotKeySetupOffered() const;
    static QString hotKeySetupTitle();
    static QString hotKeySetupText();
    // What "Set Up Hot Keys…" does on this desktop: on GNOME it asks, then adds the custom
    // shortcuts; on sway it shows the configuration lines; elsewhere the command lines.
    void runHotKeySetup();
    // The first box runHotKeySetup shows on `desktop`, built but not yet shown; on GNOME its
    // default button adds the shortcuts.
    static std::unique_ptr<QMessageBox> hotKeySetupBox(HotKeySetup::Desktop desktop);

    bool confirmClearHistory() override;
    void showAbout() override;
    void quit() override;

    // The confirmation of "Clear History…", built but not yet shown.
    static std::unique_ptr<QMessageBox> clearHistoryAlert();

private:
    StatusMenu m_statusMenu;
    std::unique_ptr<QMenu> m_menu;
    QList<QAction *> m_actions;       // one per entry, separators included
    QAction *m_hotKeySetup = nullptr; // once offered: outside the entries, before "About"
    QSystemTrayIcon *m_trayIcon;
};
