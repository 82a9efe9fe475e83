/*
 * Follows global hot keys from HotKeyCenter through PortalGlobalShortcuts to a fake portal, and
 * the portal's answers back as bound and lost signals and as actions run. The portal and the
 * program hold separate named connections to one private bus. The portal is published before the
 * backend is created, because creation yields nothing on a bus without one. Binding finishes later
 * in the event loop, so the tests wait for bound before they compare results or send an
 * activation.
 */
#include "FakePortal.h"
#include "app/AppHotKeys.h"
#include "app/HotKeyCenter.h"
#include "platform/wayland/PortalGlobalShortcuts.h"

#include <QSignalSpy>
#include <QTest>

// Global shortcuts through the desktop portal: a fake portal on a private session bus.
class TestPortalGlobalShortcuts : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateSessionBus> bus;

    // The text depends on the id, so a description that reaches the portal with the wrong shortcut
    // fails the comparison.
    static QString describe(quint32 id) { return QStringLiteral("shortcut %1").arg(id); }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so no session or binding
    // carries over from one row to the next.
    void init() {
        bus = std::make_unique<PrivateSessionBus>();
        QVERIFY2(!bus->address().isEmpty(), "dbus-daemon did not start");
    }

    void cleanup() {
        // Qt keeps named connections for the whole process. The names are released before the bus
        // goes, so that the next test can open them again on a new one.
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
        bus.reset();
    }

    void withoutAPortalThereIsNoBackend() {
        QVERIFY(!PortalGlobalShortcuts::create(bus->connect(QStringLiteral("program")), &describe));
    }

    void triggersAreWrittenInThePortalsNotation_data() {
        QTest::addColumn<quint32>("keyCode");
        QTest::addColumn<quint32>("modifiers");
        QTest::addColumn<QString>("trigger");
        const quint32 controlCommand = GlobalHotKeys::controlKey | GlobalHotKeys::commandKey;
        QTest::newRow("panel") << 9u << controlCommand << "CTRL+LOGO+v";
        QTest::newRow("slot 1") << 18u << controlCommand << "CTRL+LOGO+1";
        // The codes do not run with the digits: 18 is 1 and 20 is 3, but 5 is 23, not 22. This row
        // catches a key derived by counting up from 18.
        QTest::newRow("slot 5") << 23u << controlCommand << "CTRL+LOGO+5";
        QTest::newRow("all modifiers")
            << 20u
            << quint32(GlobalHotKeys::controlKey | GlobalHotKeys::optionKey |
                       GlobalHotKeys::shiftKey | GlobalHotKeys::commandKey)
            << "CTRL+ALT+SHIFT+LOGO+3";
        // An unknown key empties the whole trigger; a remainder such as "CTRL+LOGO+" would fail.
        QTest::newRow("unknown key") << 99u << controlCommand << "";
    }

    void triggersAreWrittenInThePortalsNotation() {
        QFETCH(quint32, keyCode);
        QFETCH(quint32, modifiers);
        QFETCH(QString, trigger);
        QCOMPARE(PortalGlobalShortcuts::triggerFor(keyCode, modifiers), trigger);
    }

    void theProgramsKeysAreBoundInOneSession() {
        FakeGlobalShortcutsPortal portal(bus->connect(QStringLiteral("portal")));
        QVERIFY(portal.publish());
        auto shortcuts =
            PortalGlobalShortcuts::create(bus->connect(QStringLiteral("program")), &describe);
        QVERIFY(shortcuts);
        // A spy records only what is emitted after its creation, so it is in place before the keys
        // are registered.
        QSignalSpy bound(shortcuts.get(), &PortalGlobalShortcuts::bound);
        HotKeyCenter center(*shortcuts);
        QObject owner;
        AppHotKeys::registerAll(
            center, &owner, [] {}, [](int) {});
        // All six keys, the panel's and five slots, count as registered at once, before the
        // portal's answer has been awaited.
        QCOMPARE(center.registrations().size(), 6);

        QTRY_COMPARE(bound.size(), 1);
        // The first bound signal has to carry all ids in this order; keys announced one by one
        // would fail here.
        const QStringList ids{"hotkey-1",  "hotkey-10", "hotkey-11",
                              "hotkey-12", "hotkey-13", "hotkey-14"};
        QCOMPARE(bound.first().first().toStringList(), ids);
        const PortalShortcutList registered = portal.boundShortcuts();
        QCOMPARE(registered.size(), 6);
        const QStringList triggers{"CTRL+LOGO+v", "CTRL+LOGO+1", "CTRL+LOGO+2",
                                   "CTRL+LOGO+3", "CTRL+LOGO+4", "CTRL+LOGO+5"};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(registered[i].id, ids[i]);
            QCOMPARE(registered[i].properties.value("preferred_trigger").toString(), triggers[i]);
            // "hotkey-" has 7 characters, so "hotkey-10" leaves 10 and the expected text is
            // "shortcut 10".
            QCOMPARE(registered[i].properties.value("description").toString(),
                     describe(ids[i].mid(7).toUInt()));
        }
    }

    void keysThePortalDoesNotBindAreLost_data() {
        QTest::addColumn<int>("bindLimit");
        QTest::addColumn<bool>("refuseSession");
        QTest::addColumn<QList<quint32>>("lost");
        const QList<quint32> all{1, 10, 11, 12, 13, 14};
        // A limit of -1 leaves binding unlimited, while 0 is a real limit that binds nothing.
        QTest::newRow("all bound") << -1 << false << QList<quint32>{};
        QTest::newRow("success, none bound") << 0 << false << all;
        // The first two ids, 1 and 10, are bound, so the loss starts at 11.
        QTest::newRow("two bound") << 2 << false << QList<quint32>{11, 12, 13, 14};
        QTest::newRow("session refused") << -1 << true << all;
    }

    void keysThePortalDoesNotBindAreLost() {
        QFETCH(int, bindLimit);
        QFETCH(bool, refuseSession);
        QFETCH(QList<quint32>, lost);
        FakeGlobalShortcutsPortal portal(bus->connect(QStringLiteral("portal")));
        portal.bindOnlyTheFirst(bindLimit);
        if (refuseSession)
            portal.refuseSessions();
        QVERIFY(portal.publish());
        auto shortcuts =
            PortalGlobalShortcuts::create(bus->connect(QStringLiteral("program")), &describe);
        QVERIFY(shortcuts);
        QSignalSpy bound(shortcuts.get(), &PortalGlobalShortcuts::bound);
        QSignalSpy lostSpy(shortcuts.get(), &GlobalHotKeys::lost);
        HotKeyCenter center(*shortcuts);
        QObject owner;
        AppHotKeys::registerAll(
            center, &owner, [] {}, [](int) {});

        // bound is expected even when the session is refused. The lost ids are compared right
        // after it without another wait, so they must have been reported by then.
        QTRY_COMPARE(bound.size(), 1);
        QList<quint32> lostIds;
        for (const QList<QVariant> &signal : lostSpy)
            lostIds.append(signal.first().toUInt());
        QCOMPARE(lostIds, lost);
    }

    void activationsRunTheActionOfTheirId_data() {
        QTest::addColumn<QString>("shortcutId");
        QTest::addColumn<int>("toggles");
        QTest::addColumn<int>("slot");
        QTest::newRow("panel") << "hotkey-1" << 1 << -1;
        QTest::newRow("slot 1") << "hotkey-10" << 0 << 0;
        // Slots are passed on counted from zero: hotkey-14 is the fifth slot and arrives as 4. A
        // -1 in this column means that no slot action may run.
        QTest::newRow("slot 5") << "hotkey-14" << 0 << 4;
        QTest::newRow("unknown shortcut") << "hotkey-99" << 0 << -1;
    }

    void activationsRunTheActionOfTheirId() {
        QFETCH(QString, shortcutId);
        QFETCH(int, toggles);
        QFETCH(int, slot);
        FakeGlobalShortcutsPortal portal(bus->connect(QStringLiteral("portal")));
        QVERIFY(portal.publish());
        auto shortcuts =
            PortalGlobalShortcuts::create(bus->connect(QStringLiteral("program")), &describe);
        QVERIFY(shortcuts);
        QSignalSpy bound(shortcuts.get(), &PortalGlobalShortcuts::bound);
        HotKeyCenter center(*shortcuts);
        QObject owner;
        int toggled = 0;
        QList<int> fired;
        AppHotKeys::registerAll(
            center, &owner, [&] { ++toggled; }, [&](int index) { fired.append(index); });
        QTRY_COMPARE(bound.size(), 1);

        portal.activate(shortcutId);
        // Another program's session with the same shortcut id reaches nobody here.
        portal.activate(shortcutId, QStringLiteral("/org/freedesktop/portal/desktop/session/x/y"));
        // A call that must not happen cannot be waited for, so both activations get a fixed time
        // to arrive. If the foreign session's one counted, the panel row would end with two
        // toggles.
        QTest::qWait(300);
        QCOMPARE(toggled, toggles);
        QCOMPARE(fired, slot >= 0 ? QList<int>{slot} : QList<int>());
    }
};

QTEST_GUILESS_MAIN(TestPortalGlobalShortcuts)
#include "tst_portalglobalshortcuts.moc"
