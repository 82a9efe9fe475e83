#pragma once

#include "app/AppDelegate.h"
#include "app/LaunchAtLogin.h"
#include "platform/Clock.h"
#include "platform/InotifyFolderWatcher.h"
#include "platform/NotificationCenter.h"
#include "platform/QtScheduler.h"

#include <QSettings>
#include <QString>
#include <memory>
#include <optional>

class HotKeyCenter;
class PlatformBackends;

// The long-lived services the program keeps beside its desktop backends (clock, timers,
// notifications, folder watcher, settings, login item), and the bundle the application
// delegate is built from. The program and the tests that run the delegate on the real
// desktop wire it through here alike; only where the files go differs. Outlives the
// delegate, which holds on to all of it.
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

    AppDelegate::Platform delegatePlatform();

    const PlatformBackends &platform;
    HotKeyCenter &hotKeys;
    SystemClock clock;
    QtScheduler scheduler;
    InotifyFolderWatcher folderWatcher;
    NotificationCenter notifications;
    const std::unique_ptr<QSettings> settings;
    LaunchAtLogin loginItem;
    const Folders folders;
};
