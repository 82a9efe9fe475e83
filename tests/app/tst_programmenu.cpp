#include "app/LoginItem.h"
#include "app/ProgramMenu.h"
#include "app/StatusMenu.h"
#include "app/StatusMenuHost.h"
#include "panel/PanelLogic.h"
#include "support/FakePanelWindow.h"
#include "support/FakeServices.h"

#include <QStandardPaths>
#include <QTest>

using ProgramCommand::Tray;

namespace {

class FakeLoginItem final : public LoginItem {
public:
    bool isEnabled() const override { return enabled; }
    QString helpText() const override {
        return QStringLiteral("At login, starts %1.")
            .arg(enabled ? u"stashwell"_qs : u"nothing"_qs);
    }
    void toggle() override {
        ++toggles;
        enabled = !enabled;
    }
    bool enabled = false;
    int toggles = 0;
};

class CountingHost final : public StatusMenuHost {
public:
    bool confirmClearHistory() override { return false; }
    void showAbout() override { ++abouts; }
    void runHotKeySetup() override { ++hotKeySetups; }
    void quit() override {}
    int abouts = 0;
    int hotKeySetups = 0;
};

// The program's own entries over the panel and tray menu as the program builds them, with a
// tray host there or not as the test says.
struct Rig : FakeServices {
    FakeLoginItem loginItem;
    CountingHost host;
    bool trayAvailable = true;
    ProgramMenu program{keySender, loginItem, host, [this] { return trayAvailable; }};
    FakePanelWindow window;
    PanelLogic panel{window,    store, monitor,   settings, notifications,
                     keySender, clock, scheduler, program};
    PanelActions &actions = panel.actions();
    StatusMenu trayMenu{store, monitor, panel.controller(), program, host};
};

QStringList titles(const QList<MenuEntry> &entries) {
    QStringList result;
    for (const MenuEntry &entry : entries)
        result.append(entry.title);
    return result;
}

MenuEntry entryOf(const QList<MenuEntry> &entries, Tray command) {
    for (const MenuEntry &entry : entries)
        if (entry.command == MenuCommand(command))
            return entry;
    return MenuEntry::divider();
}

} // namespace

// Auto-Paste, Launch at Login, Set Up Hot Keys… and About: one place says how they read and
// what they do, for the tray menu and for the panel's ⋯ menu, which carries them while no
// tray shows the tray menu.
class TestProgramMenu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void thePanelCarriesTheEntriesOnlyWithoutATray_data() {
        QTest::addColumn<bool>("trayAvailable");
        QTest::addColumn<bool>("hotKeysMissWindows");
        QTest::addColumn<QStringList>("carried");
        QTest::newRow("tray, keys everywhere") << true << false << QStringList{};
        QTest::newRow("tray, keys miss windows")
            << true << true << QStringList{u"Set Up Hot Keys…"_qs};
        QTest::newRow("no tray, keys everywhere")
            << false << false
            << QStringList{u"Enable Auto-Paste…"_qs, u"Launch at Login"_qs, u"About Stashwell"_qs};
        QTest::newRow("no tray, keys miss windows")
            << false << true
            << QStringList{u"Enable Auto-Paste…"_qs, u"Launch at Login"_qs, u"Set Up Hot Keys…"_qs,
                           u"About Stashwell"_qs};
    }

    void thePanelCarriesTheEntriesOnlyWithoutATray() {
        QFETCH(bool, trayAvailable);
        QFETCH(bool, hotKeysMissWindows);
        QFETCH(QStringList, carried);
        Rig rig;
        rig.trayAvailable = trayAvailable;
        rig.program.setHotKeySetupOffered(hotKeysMissWindows);
        QCOMPARE(titles(rig.program.panelEntries()), carried);
        // The panel's ⋯ menu shows them where "Set Up Hot Keys…" always stood.
        const QStringList header = titles(rig.actions.headerMenu());
        QCOMPARE(header.mid(header.indexOf(u"Hide Panel  Esc"_qs) - carried.size(), carried.size()),
                 carried);
    }

    // A tray host that comes after the program (it started first at login) or goes away is
    // seen at the next opening.
    void theTrayIsAskedAtEveryOpening() {
        Rig rig;
        rig.trayAvailable = false;
        QCOMPARE(rig.program.panelEntries().size(), 3);
        rig.trayAvailable = true;
        QVERIFY(rig.program.panelEntries().isEmpty());
        rig.trayAvailable = false;
        QCOMPARE(rig.program.panelEntries().size(), 3);
    }

    void theEntriesReadTheirState_data() {
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<bool>("launchesAtLogin");
        QTest::addColumn<QString>("autoPasteTitle");
        QTest::newRow("untrusted, not at login") << false << false << u"Enable Auto-Paste…"_qs;
        QTest::newRow("trusted, at login") << true << true << u"Auto-Paste Enabled"_qs;
    }

    // Both menus show the same entries, read afresh: the tray menu's and the carried ones.
    void theEntriesReadTheirState() {
        QFETCH(bool, trusted);
        QFETCH(bool, launchesAtLogin);
        QFETCH(QString, autoPasteTitle);
        Rig rig;
        rig.trayAvailable = false;
        rig.keySender.setTrusted(trusted);
        rig.loginItem.enabled = launchesAtLogin;
        const QList<MenuEntry> carried = rig.program.panelEntries();
        const QList<MenuEntry> tray = rig.trayMenu.entries();

        QCOMPARE(entryOf(carried, Tray::EnableAutoPaste).title, autoPasteTitle);
        QCOMPARE(entryOf(carried, Tray::EnableAutoPaste).checked, trusted);
        QCOMPARE(entryOf(carried, Tray::ToggleLaunchAtLogin).checked, launchesAtLogin);
        QCOMPARE(entryOf(carried, Tray::ToggleLaunchAtLogin).helpText, rig.loginItem.helpText());
        for (const Tray command :
             {Tray::EnableAutoPaste, Tray::ToggleLaunchAtLogin, Tray::ShowAbout}) {
            const MenuEntry inTray = entryOf(tray, command);
            const MenuEntry inPanel = entryOf(carried, command);
            QCOMPARE(inPanel.title, inTray.title);
            QCOMPARE(inPanel.checkable, inTray.checkable);
            QCOMPARE(inPanel.checked, inTray.checked);
            QCOMPARE(inPanel.helpText, inTray.helpText);
        }
    }

    // Chosen in the panel's ⋯ menu, each does what it does from the tray menu.
    void chosenInThePanelTheyDoTheirWork() {
        Rig rig;
        rig.trayAvailable = false;
        rig.program.setHotKeySetupOffered(true);
        for (const MenuEntry &entry : rig.program.panelEntries())
            rig.actions.runProgramCommand(std::get<Tray>(entry.command));
        QCOMPARE(rig.keySender.trustRequests(), 1);
        QCOMPARE(rig.loginItem.toggles, 1);
        QCOMPARE(rig.host.hotKeySetups, 1);
        QCOMPARE(rig.host.abouts, 1);
        QVERIFY(entryOf(rig.program.panelEntries(), Tray::ToggleLaunchAtLogin).checked);

        // Trusted, Auto-Paste has nothing left to ask.
        rig.keySender.setTrusted(true);
        rig.actions.runProgramCommand(Tray::EnableAutoPaste);
        QCOMPARE(rig.keySender.trustRequests(), 1);
    }

    void theTrayMenusOwnCommandsAreNotTheProgramsToRun() {
        Rig rig;
        QTest::ignoreMessage(QtWarningMsg, "ProgramMenu: quit is the tray menu's own");
        rig.program.run(Tray::Quit);
        QCOMPARE(rig.host.abouts + rig.host.hotKeySetups + rig.loginItem.toggles, 0);
    }
};

QTEST_GUILESS_MAIN(TestProgramMenu)
#include "tst_programmenu.moc"
