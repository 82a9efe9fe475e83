/*
 * Pins the places where ProgramServices keeps settings, the autostart entry, application data and
 * Finale caches, by building the services as for this user and comparing paths. The platform
 * backends must be chosen and given to HotKeyCenter first, which initTestCase() does.
 */
#include "app/HotKeyCenter.h"
#include "app/HotKeyRoads.h"
#include "app/PlatformBackends.h"
#include "app/ProgramServices.h"
#include "finale/FinaleClipService.h"

#include <QStandardPaths>
#include <QTest>

// Where the program's services keep the user's own files. A file that moves is a user's
// settings, history or autostart entry the program no longer finds.
class TestProgramServices : public QObject {
    Q_OBJECT

    std::unique_ptr<PlatformBackends> platform;

private Q_SLOTS:
    void initTestCase() {
        // Comes first, so that the paths built later lie in the test locations and not among the
        // user's own files.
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
        // The format is checked along with the name, since the same file read in another format
        // would not yield the user's settings.
        QCOMPARE(services.settings->format(), QSettings::IniFormat);
        QCOMPARE(services.loginItem.entryPath(),
                 QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) +
                     QStringLiteral("/autostart/stashwell.desktop"));
        QCOMPARE(services.folders.appDataRoot,
                 std::optional<QString>(
                     QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
        // Two empty paths would pass the comparison below, so emptiness is ruled out first.
        QVERIFY(!services.folders.finaleCachesRoot.isEmpty());
        QCOMPARE(services.folders.finaleCachesRoot, FinaleClipService::defaultCachesRoot());
    }
};

QTEST_MAIN(TestProgramServices)
#include "tst_programservices.moc"
