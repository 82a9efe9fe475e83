#include "app/ProgramServices.h"

#include "app/PlatformBackends.h"
#include "finale/FinaleClipService.h"
#include "store/DataFolder.h"

#include <QSystemTrayIcon>
#include <utility>

ProgramServices::ProgramServices(const PlatformBackends &platform, HotKeyCenter &hotKeys,
                                 std::unique_ptr<QSettings> settings, LaunchAtLogin loginItem,
                                 Folders folders)
    : platform(platform)
    , hotKeys(hotKeys)
    , settings(std::move(settings))
    , loginItem(std::move(loginItem))
    , folders(std::move(folders)) {}

ProgramServices ProgramServices::forThisUser(const PlatformBackends &platform,
                                             HotKeyCenter &hotKeys, const QString &appId) {
    const QString dataRoot = DataFolder::rootForThisUser();
    return ProgramServices(
        platform, hotKeys,
        std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                    QStringLiteral("Stashwell"), QStringLiteral("Stashwell")),
        LaunchAtLogin::forThisProgram(appId),
        {
            .finaleCachesRoot = FinaleClipService::defaultCachesRoot(),
            .appDataRoot = dataRoot.isEmpty() ? std::nullopt : std::optional<QString>(dataRoot),
        });
}

AppDelegate::Platform ProgramServices::delegatePlatform() {
    return {
        .pasteboard = platform.pasteboard(),
        .frontmostApplication = platform.frontmostApplication(),
        .keySender = platform.keySender(),
        .clock = clock,
        .scheduler = scheduler,
        .notifications = notifications,
        .hotKeys = hotKeys,
        .loginItem = loginItem,
        .settings = *settings,
        .windowEffects = platform.windowEffects(),
        .finaleCachesRoot = folders.finaleCachesRoot,
        .appDataRoot = folders.appDataRoot,
        .folderWatcher = &folderWatcher,
        .hotKeyRoads = &platform.hotKeyRoads(),
        .trayAvailable = &QSystemTrayIcon::isSystemTrayAvailable,
    };
}
