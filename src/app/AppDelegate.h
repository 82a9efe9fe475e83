#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class ClipboardMonitor;
class DesktopDialogs;
class FileSaveDialog;
class FinaleClipService;
class FloatingPanel;
class HistoryStore;
class HotSlotFirer;
class PanelActions;
class PanelAssembly;
class PanelController;
class ProgramMenu;
class SaveFailureNotice;
class StatusBarController;
class ThumbCache;
struct ControlCommand;
struct ProgramServices;

// Creates the long-lived services in their fixed order, hands them to each other, and
// saves everything when the program ends. It owns every service for the whole run.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // Creates the store, which loads its files. `services` are the program's: the desktop
    // backends it chose and what it keeps beside them; they outlive the delegate.
    explicit AppDelegate(ProgramServices &services, QObject *parent = nullptr);
    ~AppDelegate() override;

    // The event loop runs: creates and starts everything else and shows the panel.
    void applicationDidFinishLaunching();
    // Writes all three store files now. Safe to call more than once. Absent when they were
    // written, else why not, in words for the user.
    std::optional<QString> applicationWillTerminate();

    void fireSlot(int index);
    // What the panel's hot key does: the panel it shows takes the keyboard.
    void togglePanel();
    // `stashwell --show`, run by a key binding of the desktop, or a later start of the
    // program from a launcher asked for the panel: it is shown unless it is on screen, and
    // takes the keyboard. (Both send the same request.)
    void showPanel();
    void hidePanel();
    // A command from another process (`stashwell --toggle`, …): does what the hot key or
    // menu entry of the same name does. Does nothing before launching has finished.
    void perform(const ControlCommand &command);

    // The toast for a copied image too large to keep.
    static QString imageTooLargeToast(qint64 bytes);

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

    ProgramServices &m_services;
    std::unique_ptr<HistoryStore> m_store;
    std::unique_ptr<SaveFailureNotice> m_saveFailureNotice;
    // Before the monitor, which arms Finale clips through it.
    std::unique_ptr<FinaleClipService> m_finale;
    std::unique_ptr<ClipboardMonitor> m_monitor;
    std::unique_ptr<FileSaveDialog> m_saveDialog;
    std::unique_ptr<ThumbCache> m_thumbCache;
    std::unique_ptr<DesktopDialogs> m_dialogs;
    std::unique_ptr<ProgramMenu> m_programMenu;
    std::unique_ptr<PanelAssembly> m_panel;
    std::unique_ptr<StatusBarController> m_statusBar;
    std::unique_ptr<HotSlotFirer> m_hotSlotFirer;
    bool m_toldHotKeysAreLimited = false;
};
