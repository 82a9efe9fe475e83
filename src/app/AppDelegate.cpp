#include "app/AppDelegate.h"

#include "app/AppHotKeys.h"
#include "app/ControlCommand.h"
#include "app/FileSaveDialog.h"
#include "app/HotKeyCenter.h"
#include "app/HotKeyRoads.h"
#include "app/HotSlotFirer.h"
#include "app/SaveFailureNotice.h"
#include "app/StatusBarController.h"
#include "app/SystemLog.h"
#include "capture/ClipboardMonitor.h"
#include "finale/FinaleClipService.h"
#include "panel/qml/PanelAssembly.h"
#include "platform/NotificationCenter.h"
#include "store/HistoryStore.h"
#include "views/ThumbCache.h"

#include <QCoreApplication>

AppDelegate::AppDelegate(Platform platform, QObject *parent)
    : QObject(parent)
    , m_platform(std::move(platform))
    , m_store(std::make_unique<HistoryStore>(m_platform.appDataRoot, m_platform.clock,
                                             m_platform.scheduler))
    , m_saveFailureNotice(std::make_unique<SaveFailureNotice>(*m_store, m_platform.notifications,
                                                              SystemLog::error)) {}

// Members go in reverse order of creation: the services that use the store first.
AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() {
    Platform &p = m_platform;
    // Reads the change count now: what is on the clipboard at launch is never captured.
    m_monitor = std::make_unique<ClipboardMonitor>(p.pasteboard, p.frontmostApplication, *m_store,
                                                   p.clock, p.scheduler);
    m_saveDialog = std::make_unique<FileSaveDialog>();
    m_thumbCache = std::make_unique<ThumbCache>();
    m_panel = std::make_unique<PanelAssembly>(PanelServices{*m_store, *m_monitor, p.settings,
                                                            p.notifications, p.keySender, p.clock,
                                                            p.scheduler},
                                              *m_saveDialog, *m_thumbCache, p.windowEffects);
    connect(&m_panel->actions(), &PanelActions::quitRequested, qApp, &QCoreApplication::quit);
    m_statusBar = std::make_unique<StatusBarController>(*m_store, *m_monitor, m_panel->controller(),
                                                        p.keySender, p.loginItem);
    connect(&m_panel->actions(), &PanelActions::hotKeySetupRequested, m_statusBar.get(),
            &StatusBarController::runHotKeySetup, Qt::QueuedConnection);
    m_finale = std::make_unique<FinaleClipService>(*m_store, p.notifications, p.clock, p.scheduler,
                                                   p.finaleCachesRoot, p.folderWatcher);
    m_monitor->setFinaleService(m_finale.get());
    m_hotSlotFirer = std::make_unique<HotSlotFirer>(*m_store, *m_monitor, p.keySender, p.scheduler,
                                                    p.notifications);

    m_monitor->start();
    m_finale->start();
    registerHotKeys();
    m_panel->window().showWithoutActivating();
    p.notifications.postPanelDidShow();
    if (p.hotKeyRoads) {
        connect(p.hotKeyRoads, &HotKeyRoads::roadChanged, this,
                &AppDelegate::offerHotKeySetupWhereNeeded);
        offerHotKeySetupWhereNeeded();
    }
}

void AppDelegate::offerHotKeySetupWhereNeeded() {
    const bool offered = !m_platform.hotKeyRoads->firesInEveryWindow();
    m_statusBar->setHotKeySetupOffered(offered);
    m_panel->actions().setHotKeySetupOffered(offered);
    if (offered && !std::exchange(m_toldHotKeysAreLimited, true))
        m_platform.notifications.postToast(
            QStringLiteral("Hot keys don’t reach every window here: ⋯ → Set Up Hot Keys…"));
}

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
        m_platform.hotKeys, this, [this] { togglePanel(); },
        [this](int index) { fireSlot(index); });
}

void AppDelegate::togglePanel() {
    if (!m_panel)
        return;
    m_panel->controller().toggle();
}

void AppDelegate::fireSlot(int index) {
    if (m_hotSlotFirer)
        m_hotSlotFirer->fire(index);
}

void AppDelegate::showPanel() {
    if (m_panel && !m_panel->window().isVisible())
        m_panel->controller().toggle();
}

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
