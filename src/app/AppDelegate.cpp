/*
 * Builds the program's services and routes requests from hot keys and other processes to them.
 * Construction makes just the store and its failure notice; applicationDidFinishLaunching then
 * creates the rest in dependency order, connects them, and starts the monitor and the Finale
 * service. Until that has run, the panel and slot pointers are null, so the entry points test them
 * and do nothing. Hot keys and control commands meet in the same togglePanel and fireSlot, so both
 * behave alike.
 */
#include "app/AppDelegate.h"

#include "app/AppHotKeys.h"
#include "app/ControlCommand.h"
#include "app/DesktopDialogs.h"
#include "app/FileSaveDialog.h"
#include "app/HotKeyCenter.h"
#include "app/HotKeyRoads.h"
#include "app/HotSlotFirer.h"
#include "app/PlatformBackends.h"
#include "app/ProgramMenu.h"
#include "app/ProgramServices.h"
#include "app/SaveFailureNotice.h"
#include "app/StatusBarController.h"
#include "app/SystemLog.h"
#include "capture/ClipboardMonitor.h"
#include "finale/FinaleClipService.h"
#include "panel/qml/PanelAssembly.h"
#include "platform/NotificationCenter.h"
#include "store/HistoryStore.h"
#include "theme/Fmt.h"
#include "views/ThumbCache.h"

#include <QCoreApplication>
#include <cstdio>

AppDelegate::AppDelegate(ProgramServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_store(std::make_unique<HistoryStore>(services.folders.appDataRoot, services.clock,
                                             services.scheduler))
    , m_saveFailureNotice(std::make_unique<SaveFailureNotice>(*m_store, services.notifications,
                                                              SystemLog::error)) {}

// Members go in reverse order of creation: the services that use the store first.
AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() {
    ProgramServices &s = m_services;
    KeySender &keySender = s.platform.keySender();
    // Comes before the monitor, which is handed this raw pointer below.
    m_finale = std::make_unique<FinaleClipService>(*m_store, s.notifications, s.clock, s.scheduler,
                                                   s.folders.finaleCachesRoot, &s.folderWatcher);
    // Reads the change count now: what is on the clipboard at launch is never captured.
    m_monitor = std::make_unique<ClipboardMonitor>(s.platform.pasteboard(),
                                                   s.platform.frontmostApplication(), *m_store,
                                                   s.clock, s.scheduler, m_finale.get());
    // Connected before start() so that no report is lost. The lambda may hold the notifications by
    // reference because the services outlive this object, and passing `this` as context ends the
    // connection with the delegate.
    connect(m_monitor.get(), &ClipboardMonitor::imageTooLarge, this,
            [&notifications = s.notifications](qint64 bytes) {
                notifications.postToast(imageTooLargeToast(bytes));
            });
    m_saveDialog = std::make_unique<FileSaveDialog>();
    m_thumbCache = std::make_unique<ThumbCache>();
    m_dialogs = std::make_unique<DesktopDialogs>();
    // The tray check is handed over uncalled, so the menu can ask for the state at the time it
    // needs it; the test further down asks once, for launch.
    m_programMenu =
        std::make_unique<ProgramMenu>(keySender, s.loginItem, *m_dialogs, s.trayAvailable);
    m_panel = std::make_unique<PanelAssembly>(
        *m_store, *m_monitor, *s.settings, s.notifications, keySender, s.clock, s.scheduler,
        *m_programMenu, *m_saveDialog, *m_thumbCache, s.platform.windowEffects());
    connect(&m_panel->actions(), &PanelActions::quitRequested, qApp, &QCoreApplication::quit);
    // Needs the finished panel, since it takes the controller that the assembly owns.
    m_statusBar = std::make_unique<StatusBarController>(*m_store, *m_monitor, m_panel->controller(),
                                                        *m_programMenu, *m_dialogs);
    if (!s.trayAvailable())
        std::fprintf(stderr, "Stashwell: no system tray shows its icon; About, Launch at Login "
                             "and Auto-Paste are in the panel's ⋯ menu while none does\n");
    m_hotSlotFirer = std::make_unique<HotSlotFirer>(*m_store, *m_monitor, keySender, s.scheduler,
                                                    s.notifications);

    // Capturing begins only now, when the objects that use the monitor exist and its signal is
    // connected.
    m_monitor->start();
    m_finale->start();
    registerHotKeys();
    m_panel->window().showWithoutActivating();
    s.notifications.postPanelDidShow();
    // The roads are optional. The signal reports later changes only, so the direct call covers the
    // state that holds at launch.
    if (s.hotKeyRoads) {
        connect(s.hotKeyRoads, &HotKeyRoads::roadChanged, this,
                &AppDelegate::offerHotKeySetupWhereNeeded);
        offerHotKeySetupWhereNeeded();
    }
}

// Dereferences hotKeyRoads unchecked: call it only when that pointer is set, as launching does.
void AppDelegate::offerHotKeySetupWhereNeeded() {
    const bool offered = !m_services.hotKeyRoads->firesInEveryWindow();
    m_statusBar->setHotKeySetupOffered(offered);
    // The exchange runs only when the setup is offered, because && stops early. With offered going
    // false, true, false, true, the toast appears at the second call and not at the fourth, while
    // the menu entry follows every change.
    if (offered && !std::exchange(m_toldHotKeysAreLimited, true))
        m_services.notifications.postToast(
            QStringLiteral("Hot keys don’t reach every window here: ⋯ → Set Up Hot Keys…"));
}

QString AppDelegate::imageTooLargeToast(qint64 bytes) {
    return QStringLiteral("Image too large to keep — ") + Fmt::bytes(bytes);
}

// Null until launching has created the panel; callers must check, as with the two getters below.
PanelController *AppDelegate::panelController() const {
    return m_panel ? &m_panel->controller() : nullptr;
}

PanelActions *AppDelegate::panelActions() const {
    return m_panel ? &m_panel->actions() : nullptr;
}

FloatingPanel *AppDelegate::panelWindow() const {
    return m_panel ? &m_panel->window() : nullptr;
}

std::optional<QString> AppDelegate::applicationWillTerminate() {
    return m_store->saveNow();
}

void AppDelegate::registerHotKeys() {
    AppHotKeys::registerAll(
        m_services.hotKeys, this, [this] { togglePanel(); },
        [this](int index) { fireSlot(index); });
}

void AppDelegate::togglePanel() {
    if (!m_panel)
        return;
    m_panel->controller().toggleFromKeyboard();
}

// Takes a zero-based index, so the first slot is 0.
void AppDelegate::fireSlot(int index) {
    if (m_hotSlotFirer)
        m_hotSlotFirer->fire(index);
}

void AppDelegate::showPanel() {
    if (m_panel)
        m_panel->controller().showFromKeyboard();
}

// The controller is asked to toggle, which would bring up a hidden panel; the visibility test
// keeps a repeated hide from doing that.
void AppDelegate::hidePanel() {
    if (m_panel && m_panel->window().isVisible())
        m_panel->controller().toggle();
}

void AppDelegate::perform(const ControlCommand &command) {
    switch (command.kind) {
    case ControlCommand::Kind::Show:
        showPanel();
        break;
    case ControlCommand::Kind::Toggle:
        togglePanel();
        break;
    case ControlCommand::Kind::Hide:
        hidePanel();
        break;
    case ControlCommand::Kind::Slot:
        // Commands count slots from 1 and fireSlot from 0, so slot 3 becomes index 2. The range is
        // not checked here.
        fireSlot(command.slotNumber - 1);
        break;
    case ControlCommand::Kind::Quit:
        // The same road as the tray's Quit: the event loop ends, aboutToQuit saves.
        QCoreApplication::quit();
        break;
    case ControlCommand::Kind::Status:
    case ControlCommand::Kind::Ready:
        // Questions, answered where the request is read.
        break;
    }
}
