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
    , hotKeyRoads(&platform.hotKeyRoads())
    , settings(std::move(settings))
    , loginItem(std::move(loginItem))
    , folders(std::move(folders))
    , trayAvailable(&QSystemTrayIcon::isSystemTrayAvailable) {}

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
