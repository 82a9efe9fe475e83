/*
 * Runs HiddenPanelToasts against a notification service exported on a private session bus, so that
 * no real desktop takes part. Each test publishes the server on the connection named "server",
 * gives the toasts object another named "program", posts through NotificationCenter and waits for
 * the calls that reach the server's list. The bus starts before each test and is dropped after it,
 * once both connections are closed.
 */
#include "app/HiddenPanelToasts.h"
#include "platform/NotificationCenter.h"
#include "platform/wayland/FakePortal.h"
#include "support/FakePanelWindow.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QTest>

namespace {

// The desktop's notification server, as the tests need it: it records what it was asked to
// show and numbers the notifications.
class FakeNotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        QString appName;
        uint replacesId;
        QString body;
        QVariantMap hints;
        int expireMs;
    };

    explicit FakeNotificationServer(QDBusConnection bus)
        : m_bus(std::move(bus)) {}

    // Exports the object before claiming the name, so whoever sees the name owned can already call
    // Notify. If the object is refused, the name is not claimed at all.
    bool publish() {
        return m_bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                    QDBusConnection::ExportAllSlots) &&
               m_bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }

    QList<Shown> shown;

public Q_SLOTS:
    // The slot's name and parameter types form the D-Bus signature that callers must match, so the
    // unused parameters have to stay.
    uint Notify(const QString &appName, uint replacesId, const QString &, const QString &,
                const QString &body, const QStringList &, const QVariantMap &hints, int expire) {
        shown.append({appName, replacesId, body, hints, expire});
        // The record is appended before the id is computed, so the first notification gets 1 + 40
        // = 41. A replacement keeps the id it names.
        return replacesId != 0 ? replacesId : uint(shown.size() + 40);
    }

private:
    QDBusConnection m_bus;
};

} // namespace

// Toasts said while the panel is hidden go to the desktop's notifications.
class TestHiddenPanelToasts : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateSessionBus> bus;

private Q_SLOTS:
    void init() {
        bus = std::make_unique<PrivateSessionBus>();
        QVERIFY2(!bus->address().isEmpty(), "dbus-daemon did not start");
    }

    // Qt keeps connections by name for the whole process, so a name left open would still stand
    // for the old bus in the next test.
    void cleanup() {
        QDBusConnection::disconnectFromBus(QStringLiteral("server"));
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
        bus.reset();
    }

    void aToastWhileThePanelIsHiddenIsADesktopNotification() {
        FakeNotificationServer server(bus->connect(QStringLiteral("server")));
        QVERIFY(server.publish());
        NotificationCenter notifications;
        FakePanelWindow panel;
        HiddenPanelToasts toasts(notifications, panel, bus->connect(QStringLiteral("program")));

        notifications.postToast(QStringLiteral("Slot 1 copied — press Ctrl+V"));
        QTRY_COMPARE(server.shown.size(), 1);
        QCOMPARE(server.shown[0].appName, QStringLiteral("Stashwell"));
        QCOMPARE(server.shown[0].body, QStringLiteral("Slot 1 copied — press Ctrl+V"));
        QCOMPARE(server.shown[0].replacesId, 0u);
        QCOMPARE(server.shown[0].expireMs, HiddenPanelToasts::expireMs);
        QCOMPARE(server.shown[0].hints.value(QStringLiteral("transient")).toBool(), true);

        // The next one takes the place of the first.
        QTest::qWait(50);
        // The wait above lets the reply carrying the first notification's id get back; the
        // server's list grows before that reply is delivered.
        notifications.postToast(QStringLiteral("Slot 2 pasted"));
        QTRY_COMPARE(server.shown.size(), 2);
        QCOMPARE(server.shown[1].body, QStringLiteral("Slot 2 pasted"));
        QCOMPARE(server.shown[1].replacesId, 41u);
    }

    void aToastWhileThePanelIsShownStaysInThePanel() {
        FakeNotificationServer server(bus->connect(QStringLiteral("server")));
        QVERIFY(server.publish());
        NotificationCenter notifications;
        FakePanelWindow panel;
        panel.showWithoutActivating();
        HiddenPanelToasts toasts(notifications, panel, bus->connect(QStringLiteral("program")));

        notifications.postToast(QStringLiteral("Slot 1 pasted"));
        panel.hide();
        notifications.postToast(QStringLiteral("Slot 3 is empty"));

        // Had the first toast leaked out, it would have arrived ahead of this one and stood at
        // index 0.
        QTRY_COMPARE(server.shown.size(), 1);
        QCOMPARE(server.shown[0].body, QStringLiteral("Slot 3 is empty"));
    }
};

QTEST_GUILESS_MAIN(TestHiddenPanelToasts)
#include "tst_hiddenpaneltoasts.moc"
