#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class ClipboardMonitor;
class Clock;
class FinaleClipService;
class FloatingPanel;
class FolderWatcher;
class FrontmostApplication;
class HistoryStore;
class HotKeyCenter;
class HotKeyRoads;
class HotSlotFirer;
class KeySender;
class LoginItem;
class NotificationCenter;
class FileSaveDialog;
class FloatingPanel;
class PanelActions;
class PanelAssembly;
class PanelController;
class Pasteboard;
class SaveFailureNotice;
class QSettings;
class Scheduler;
class StatusBarController;
class ThumbCache;
struct ControlCommand;
class WindowEffects;

// Creates the long-lived services in their fixed order, hands them to each other, and
// saves everything when the program ends. It owns every service for the whole run.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // The platform the services run on, chosen by the program entry.
    struct Platform {
        Pasteboard &pasteboard;
        FrontmostApplication &frontmostApplication;
        KeySender &keySender;
        const Clock &clock;
        Scheduler &scheduler;
        NotificationCenter &notifications;
        HotKeyCenter &hotKeys;
        LoginItem &loginItem;
        QSettings &settings;
        WindowEffects &windowEffects;
        // Finale's folder in the caches folder; empty leaves the Finale bridge idle.
        QString finaleCachesRoot;
        // The user's data folder; absent keeps the history in memory only.
        std::optional<QString> appDataRoot;
        // Tells the Finale bridge of changes in its folders; without one it polls them.
        FolderWatcher *folderWatcher = nullptr;
        // The road the hot keys take: while it does not reach every window, the tray and
        // panel menus offer "Set Up Hot Keys…". Absent: the keys are taken to reach all.
        HotKeyRoads *hotKeyRoads = nullptr;
    };

    // Creates the store, which loads its files.
    explicit AppDelegate(Platform platform, QObject *parent = nullptr);
    ~AppDelegate() override;

    // The event loop runs: creates and starts everything else and shows the panel.
    void applicationDidFinishLaunching();
    // Writes all three store files now. Safe to call more than once. Absent when they were
    // written, else why not, in words for the user.
    std::optional<QString> applicationWillTerminate();

    void fireSlot(int index);
    // What the panel's hot key does.
    void togglePanel();
    // A later program start asked for the panel: show it unless it is on screen.
    void showPanel();
    void hidePanel();
    // A command from another process (`stashwell --toggle`, …): does what the hot key or
    // menu entry of the same name does. Does nothing before launching has finished.
    void perform(const ControlCommand &command);

    HistoryStore &store() const { return *m_store; }
    ClipboardMonitor *monitor() const { return m_monitor.get(); }
    PanelController *panelController() const;
    PanelActions *panelActions() const;
    FloatingPanel *panelWindow() const;
    StatusBarController *statusBar() const { return m_statusBar.get(); }

private:
    void registerHotKeys();
    // Offers "Set Up Hot Keys…" while the keys do not reach every window, and says so once.
    void offerHotKeySetupWhereNeeded();

    Platform m_platform;
    std::unique_ptr<HistoryStore> m_store;
    std::unique_ptr<SaveFailureNotice> m_saveFailureNotice;
    std::unique_ptr<ClipboardMonitor> m_monitor;
    std::unique_ptr<FileSaveDialog> m_saveDialog;
    std::unique_ptr<ThumbCache> m_thumbCache;
    std::unique_ptr<PanelAssembly> m_panel;
    std::unique_ptr<StatusBarController> m_statusBar;
    std::unique_ptr<FinaleClipService> m_finale;
    std::unique_ptr<HotSlotFirer> m_hotSlotFirer;
    bool m_toldHotKeysAreLimited = false;
};
