#include "XClients.h"
#include "app/AppDelegate.h"
#include "app/HotKeyCenter.h"
#include "app/HotKeyRoads.h"
#include "app/LaunchAtLogin.h"
#include "app/PlatformBackends.h"
#include "app/ProgramServices.h"
#include "app/StatusBarController.h"
#include "commands/ProgramCommand.h"
#include "panel/PanelActions.h"
#include "panel/qml/FloatingPanel.h"
#include "platform/NotificationCenter.h"
#include "platform/fake/FakeGlobalHotKeys.h"
#include "platform/x11/X11HotKeys.h"

#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The hot keys on a desktop whose portal binds fewer than all of them (GNOME, weston, sway
// with another desktop's portal installed): the application delegate in this process on
// the real X server falls back to X11 grabs, which reach only XWayland windows in such a
// Wayland session, and offers "Set Up Hot Keys…" in the tray menu and the panel's menu.
class TestHotKeyFallbackX11 : public QObject {
    Q_OBJECT

    std::unique_ptr<PlatformBackends> platform;

    static QStringList titles(const QList<MenuEntry> &menu) {
        QStringList texts;
        for (const MenuEntry &entry : menu)
            texts << entry.title;
        return texts;
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        qunsetenv("WAYLAND_DISPLAY");
        platform = PlatformBackends::choose(QStringLiteral("stashwell"));
        QVERIFY(platform);
    }

    void keysThePortalDoesNotBindFireThroughGrabsAndTheMenusOfferSetup() {
        const auto display = X11HotKeys::applicationDisplay();
        QVERIFY(display);
        auto portalOwned = std::make_unique<FakeGlobalHotKeys>();
        FakeGlobalHotKeys *portal = portalOwned.get();
        std::vector<HotKeyRoads::Candidate> candidates;
        candidates.push_back({HotKeyRoads::Road::Portal, std::move(portalOwned), true});
        candidates.push_back({HotKeyRoads::Road::X11Grabs,
                              std::make_unique<X11HotKeys>(display->first, display->second),
                              false});
        HotKeyRoads roads(std::move(candidates));
        HotKeyCenter center(roads);

        QTemporaryDir folder;
        ProgramServices services(
            *platform, center,
            std::make_unique<QSettings>(folder.filePath(QStringLiteral("settings.ini")),
                                        QSettings::IniFormat),
            LaunchAtLogin{folder.filePath(QStringLiteral("autostart")), QStringLiteral("stashwell"),
                          QCoreApplication::applicationFilePath(), [] { return QString(); }},
            {.finaleCachesRoot = {}, .appDataRoot = folder.filePath(QStringLiteral("data"))});
        // The keys take this test's roads, whose portal it answers for.
        services.hotKeyRoads = &roads;
        AppDelegate delegate{services};
        QSignalSpy toasts(&services.notifications, &NotificationCenter::toast);
        delegate.applicationDidFinishLaunching();
        QCOMPARE(roads.road(), HotKeyRoads::Road::Portal);
        QVERIFY(!delegate.statusBar()->isHotKeySetupOffered());
        const QString setUp = ProgramCommand::title(ProgramCommand::Tray::SetUpHotKeys);
        QVERIFY(!titles(delegate.panelActions()->headerMenu()).contains(setUp));

        // The portal answered that it bound none.
        for (quint32 id : {1u, 10u, 11u, 12u, 13u, 14u})
            portal->lose(id);
        QTRY_COMPARE(roads.road(), HotKeyRoads::Road::X11Grabs);
        QTRY_VERIFY(delegate.statusBar()->isHotKeySetupOffered());
        QVERIFY(titles(delegate.panelActions()->headerMenu()).contains(setUp));
        QVERIFY(toasts.size() >= 1);
        QVERIFY2(toasts.last().first().toString().contains(setUp),
                 qPrintable(toasts.last().first().toString()));

        // The grabs work where the X server delivers the keys.
        QTRY_VERIFY(windowInfo(QString::number(delegate.panelWindow()->winId())).viewable);
        runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+super+v")});
        QTRY_VERIFY(!windowInfo(QString::number(delegate.panelWindow()->winId())).viewable);
    }
};

QTEST_MAIN(TestHotKeyFallbackX11)
#include "tst_hotkeyfallbackx11.moc"
