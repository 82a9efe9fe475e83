#pragma once

#include "app/LaunchAtLogin.h"
#include "platform/Clock.h"
#include "platform/InotifyFolderWatcher.h"
#include "platform/NotificationCenter.h"
#include "platform/QtScheduler.h"

#include <QSettings>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class HotKeyCenter;
class HotKeyRoads;
class PlatformBackends;

// The program's references in one bundle: the desktop backends the program entry chose,
// the hot keys, and the long-lived services it keeps beside them (clock, timers,
// notifications, folder watcher, settings, login item, folders). The application delegate
// is built from it and holds on to it; the program and the tests that run the delegate on
// the real desktop wire it through here alike, only where the files go differs. Outlives the
// delegate.
struct ProgramServices {
    struct Folders {
        // Finale's folder in the caches folder; empty leaves the Finale bridge idle.
        QString finaleCachesRoot;
        // The data folder; absent keeps the history in memory only.
        std::optional<QString> appDataRoot;
    };

    ProgramServices(const PlatformBackends &platform, HotKeyCenter &hotKeys,
                    std::unique_ptr<QSettings> settings, LaunchAtLogin loginItem, Folders folders);

    // The user's own settings, autostart folder, data and caches folders.
    static ProgramServices forThisUser(const PlatformBackends &platform, HotKeyCenter &hotKeys,
                                       const QString &appId);

    const PlatformBackends &platform;
    HotKeyCenter &hotKeys;
    // The road the hot keys take (the platform's): while it does not reach every window, the
    // tray and panel menus offer "Set Up Hot Keys…". Absent: the keys are taken to reach all.
    HotKeyRoads *hotKeyRoads;
    SystemClock clock;
    QtScheduler scheduler;
    // Tells the Finale bridge of changes in its folders.
    InotifyFolderWatcher folderWatcher;
    NotificationCenter notifications;
    const std::unique_ptr<QSettings> settings;
    LaunchAtLogin loginItem;
    const Folders folders;
    // Whether a tray host shows the tray icon now (Qt's QSystemTrayIcon answers). Without one
    // the panel's ⋯ menu carries the tray menu's About, Launch at Login and Auto-Paste.
    std::function<bool()> trayAvailable;
};
