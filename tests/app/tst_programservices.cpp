#include "app/AppDelegate.h"
#include "app/HotKeyCenter.h"
#include "app/HotKeyRoads.h"
#include "app/PlatformBackends.h"
#include "app/ProgramServices.h"
#include "finale/FinaleClipService.h"

#include <QStandardPaths>
#include <QTest>

// What the program entry hands the application delegate: the backends it chose and the
// services it keeps, and the user's own files. A file that moves is a user's settings,
// history or autostart entry the program no longer finds.
class TestProgramServices : public QObject {
    Q_OBJECT

    std::unique_ptr<PlatformBackends> platform;

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        qunsetenv("WAYLAND_DISPLAY");
        platform = PlatformBackends::choose(QStringLiteral("stashwell"));
        QVERIFY(platform);
        HotKeyCenter::useSharedBackend(platform->hotKeyRoads());
    }

    void theUsersFilesStayWhereTheyAre() {
        const ProgramServices services = ProgramServices::forThisUser(
            *platform, HotKeyCenter::shared(), QStringLiteral("stashwell"));

        QCOMPARE(services.settings->fileName(),
                 QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                     QStringLiteral("/Stashwell/Stashwell.ini"));
        QCOMPARE(services.settings->format(), QSettings::IniFormat);
        QCOMPARE(services.loginItem.entryPath(),
                 QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) +
                     QStringLiteral("/autostart/stashwell.desktop"));
        QCOMPARE(services.folders.appDataRoot,
                 std::optional<QString>(
                     QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
        QVERIFY(!services.folders.finaleCachesRoot.isEmpty());
        QCOMPARE(services.folders.finaleCachesRoot, FinaleClipService::defaultCachesRoot());
    }

    // Every service of the bundle is the one the program keeps for the whole run.
    void theDelegateGetsTheChosenBackendsAndTheKeptServices() {
        ProgramServices services = ProgramServices::forThisUser(*platform, HotKeyCenter::shared(),
                                                                QStringLiteral("stashwell"));
        const AppDelegate::Platform bundle = services.delegatePlatform();

        QCOMPARE(&bundle.pasteboard, &platform->pasteboard());
        QCOMPARE(&bundle.frontmostApplication, &platform->frontmostApplication());
        QCOMPARE(&bundle.keySender, &platform->keySender());
        QCOMPARE(&bundle.windowEffects, &platform->windowEffects());
        QCOMPARE(bundle.hotKeyRoads, &platform->hotKeyRoads());
        QCOMPARE(&bundle.hotKeys, &HotKeyCenter::shared());
        QCOMPARE(&bundle.clock, static_cast<const Clock *>(&services.clock));
        QCOMPARE(&bundle.scheduler, static_cast<Scheduler *>(&services.scheduler));
        QCOMPARE(&bundle.notifications, &services.notifications);
        QCOMPARE(&bundle.settings, services.settings.get());
        QCOMPARE(&bundle.loginItem, static_cast<LoginItem *>(&services.loginItem));
        // Without the watcher the Finale bridge polls its folders.
        QCOMPARE(bundle.folderWatcher, static_cast<FolderWatcher *>(&services.folderWatcher));
        QCOMPARE(bundle.finaleCachesRoot, services.folders.finaleCachesRoot);
        QCOMPARE(bundle.appDataRoot, services.folders.appDataRoot);
    }
};

QTEST_MAIN(TestProgramServices)
#include "tst_programservices.moc"
