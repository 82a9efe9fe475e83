/*
 * Checks the program's hot keys end to end: a real kglobalaccel5 grabs the chords on the X server,
 * xdotool presses them and the tests wait for the callbacks. Before each test init starts a bus, a
 * home folder and a daemon, and waits for the service's name; cleanup stops the daemon before it
 * closes the connections and the bus. The tests place a KGlobalAccelHotKeys on a connection of
 * their own, mostly beneath a HotKeyCenter. Direct D-Bus calls read back what the service holds,
 * and also play System Settings or a second program.
 */
#include "app/AppHotKeys.h"
#include "app/HotKeyCenter.h"
#include "platform/kde/KGlobalAccelHotKeys.h"
#include "support/PrivateSessionBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QKeySequence>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The hot keys through KDE's shortcut service as Plasma's X11 session runs it: the
// kglobalaccel5 daemon on a private bus, grabbing on the tests' X server, pressed by xdotool.
class TestKGlobalAccelHotKeys : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateSessionBus> bus;
    // Serves the daemon as HOME and configuration folder, so shortcuts saved by one test reach
    // neither the next test nor the settings of whoever runs it.
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<QProcess> daemon;
    // How many connections this test has opened. Their names are built from it, and cleanup builds
    // the same names again to close them.
    int connections = 0;

    static QString describe(quint32 id) { return AppHotKeys::describe(id); }

    // Qt tells connections apart by name, so each call takes a new number and gives the test
    // another client on the bus.
    QDBusConnection connect() {
        return bus->connect(QStringLiteral("program%1").arg(++connections));
    }

    // What the service answers for an action of `component`.
    static QDBusMessage serviceCall(const QString &method, const QVariantList &arguments) {
        // Only builds the message. The caller chooses the connection that sends it, and with it
        // the client that the service sees.
        QDBusMessage call = QDBusMessage::createMethodCall(
            KGlobalAccelHotKeys::serviceName, QStringLiteral("/kglobalaccel"),
            QStringLiteral("org.kde.KGlobalAccel"), method);
        call.setArguments(arguments);
        return call;
    }

    // A failed call gives {-1}, so that it cannot be mistaken for an action without keys, whose
    // list is empty.
    QList<int> keysOf(QDBusConnection connection, const QStringList &actionId) {
        const QDBusReply<QList<int>> keys =
            connection.call(serviceCall(QStringLiteral("shortcut"), {actionId}));
        return keys.isValid() ? keys.value() : QList<int>{-1};
    }

    // The four parts are the unique names of program and action, then their shown names. They have
    // to match what the tests pass to KGlobalAccelHotKeys, or keysOf would ask about a different
    // action.
    static QStringList programAction(quint32 id) {
        return {QStringLiteral("stashwell"), KGlobalAccelHotKeys::actionNameFor(id),
                QStringLiteral("Stashwell"), describe(id)};
    }

    // The service takes a chord as one integer, the modifiers' bits joined with the key:
    // Ctrl+Meta+V is 0x04000000 | 0x10000000 | 0x56 = 0x14000056.
    static int combined(QKeyCombination chord) { return chord.toCombined(); }

    // Returns once xdotool has exited, which may be before the program hears of the press, so
    // callers have to wait for the effect with QTRY_COMPARE.
    static void press(const QString &chord) {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), chord});
        QVERIFY(xdotool.waitForFinished(10000));
        QCOMPARE(xdotool.exitCode(), 0);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "needs an X server");
        // QtDBus has to know this type before it can unpack the list of string lists that
        // allMainComponents returns; without it the reply would not be valid.
        qDBusRegisterMetaType<QList<QStringList>>();
    }

    void init() {
        bus = std::make_unique<PrivateSessionBus>();
        QVERIFY2(!bus->address().isEmpty(), "dbus-daemon did not start");
        home = std::make_unique<QTemporaryDir>();
        daemon = std::make_unique<QProcess>();
        // Starts from the tests' own environment, so the daemon inherits DISPLAY and grabs on the
        // same X server that xdotool types into.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus->address());
        environment.insert(QStringLiteral("HOME"), home->path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home->path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        daemon->setProcessEnvironment(environment);
        daemon->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        daemon->start(QStringLiteral("kglobalaccel5"), {});
        QVERIFY2(daemon->waitForStarted(), "kglobalaccel5 (libkf5globalaccel-bin) is missing");
        // Takes the name program1, so the connections a test opens itself start at program2.
        QDBusConnection watcher = connect();
        // A started process has not necessarily claimed its bus name yet, and a test that called
        // the service too early would fail for no reason of its own.
        QTRY_VERIFY_WITH_TIMEOUT(
            watcher.interface()->isServiceRegistered(KGlobalAccelHotKeys::serviceName), 10000);
    }

    void cleanup() {
        // The daemon is asked to quit first and killed only after five seconds without an exit.
        daemon->terminate();
        if (!daemon->waitForFinished(5000))
            daemon->kill();
        daemon.reset();
        // Qt keeps named connections for the whole process. They are closed here so that the next
        // test, which counts from 1 again, gets fresh ones to its own bus.
        for (int i = 1; i <= connections; ++i)
            QDBusConnection::disconnectFromBus(QStringLiteral("program%1").arg(i));
        connections = 0;
        bus.reset();
        home.reset();
    }

    void onlyAKdeSessionOrARunningServiceIsServed() {
        QDBusConnection connection = connect();
        // The desktop's name is empty here, so the running service alone has to be enough.
        QVERIFY(KGlobalAccelHotKeys::servesSession(connection, QString()));
        // The service is gone, and this bus cannot start it.
        daemon->kill();
        daemon->waitForFinished();
        // The bus gives up the name only when it notices that the daemon is gone, which may be a
        // moment after the process ended.
        QTRY_VERIFY(!connection.interface()->isServiceRegistered(KGlobalAccelHotKeys::serviceName));
        QVERIFY(!KGlobalAccelHotKeys::servesSession(connection, QStringLiteral("KDE")));
        QVERIFY(!KGlobalAccelHotKeys::servesSession(connection, QString()));
        // No connection was ever opened under this name, so even a KDE session is not served
        // through it.
        QVERIFY(!KGlobalAccelHotKeys::servesSession(QDBusConnection(QStringLiteral("none")),
                                                    QStringLiteral("KDE")));
    }

    void theKeysAreListedUnderTheProgramWithTheirChords() {
        QDBusConnection connection = connect();
        KGlobalAccelHotKeys hotKeys(connection, QStringLiteral("stashwell"),
                                    QStringLiteral("Stashwell"), &describe);
        HotKeyCenter center(hotKeys);
        QObject owner;
        AppHotKeys::registerAll(
            center, &owner, [] {}, [](int) {});
        QCOMPARE(center.registrations().size(), 6);

        const QList<int> expected[] = {
            {combined(Qt::CTRL | Qt::META | Qt::Key_V)},
            {combined(Qt::CTRL | Qt::META | Qt::Key_1)},
            {combined(Qt::CTRL | Qt::META | Qt::Key_2)},
            {combined(Qt::CTRL | Qt::META | Qt::Key_3)},
            {combined(Qt::CTRL | Qt::META | Qt::Key_4)},
            {combined(Qt::CTRL | Qt::META | Qt::Key_5)},
        };
        // Goes with the array above by position: ids[0] = 1 is the panel on V, and ids[3] = 12 is
        // the slot on the key 3.
        const quint32 ids[] = {1, 10, 11, 12, 13, 14};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(keysOf(connection, programAction(ids[i])), expected[i]);

        // System Settings lists the program by its name (the service answers with the
        // component's unique and shown name).
        const QDBusReply<QList<QStringList>> components =
            connection.call(serviceCall(QStringLiteral("allMainComponents"), {}));
        QVERIFY(components.isValid());
        QList<QStringList> names;
        // The answer holds more than the two names, and only those two are compared.
        for (const QStringList &component : components.value())
            names.append(component.mid(0, 2));
        // Exactly one program is listed, which relies on the daemon having started with an empty
        // home.
        QCOMPARE(names, (QList<QStringList>{{"stashwell", "Stashwell"}}));
    }

    void pressingAChordRunsItsAction_data() {
        QTest::addColumn<QString>("chord");
        QTest::addColumn<QString>("expected");
        // xdotool calls Qt's Meta key "super". Slots count from 0 while the keys count from 1, so
        // the key 5 belongs to slot 4.
        QTest::newRow("V toggles the panel") << "ctrl+super+v"
                                             << "toggle";
        QTest::newRow("1 fires slot 0") << "ctrl+super+1"
                                        << "slot 0";
        QTest::newRow("5 fires slot 4") << "ctrl+super+5"
                                        << "slot 4";
    }

    void pressingAChordRunsItsAction() {
        QFETCH(QString, chord);
        QFETCH(QString, expected);
        KGlobalAccelHotKeys hotKeys(connect(), QStringLiteral("stashwell"),
                                    QStringLiteral("Stashwell"), &describe);
        HotKeyCenter center(hotKeys);
        QObject owner;
        QStringList ran;
        AppHotKeys::registerAll(
            center, &owner, [&ran] { ran << QStringLiteral("toggle"); },
            [&ran](int index) { ran << QStringLiteral("slot %1").arg(index); });
        QCOMPARE(center.registrations().size(), 6);

        press(chord);
        // The press arrives over D-Bus, so the event loop has to run meanwhile. Comparing the
        // whole list also catches a wrong action that ran before the right one.
        QTRY_COMPARE(ran, QStringList{expected});
    }

    void aChordAnotherProgramHoldsIsRefused() {
        QDBusConnection other = connect();
        const QStringList otherAction{QStringLiteral("otherapp"), QStringLiteral("grab-three"),
                                      QStringLiteral("Other"), QStringLiteral("Grabs three")};
        // The other program has to register its action and take the chord before the hot keys
        // below ask for it, since the test is about who came first.
        other.call(serviceCall(QStringLiteral("doRegister"), {otherAction}));
        const QDBusReply<QList<int>> held = other.call(serviceCall(
            QStringLiteral("setShortcut"),
            {otherAction,
             QVariant::fromValue(QList<int>{combined(Qt::CTRL | Qt::META | Qt::Key_3)}), 2u}));
        // Confirms that the other program really holds the chord; otherwise the refusal below
        // would prove nothing.
        QCOMPARE(held.value(), QList<int>{combined(Qt::CTRL | Qt::META | Qt::Key_3)});

        KGlobalAccelHotKeys hotKeys(connect(), QStringLiteral("stashwell"),
                                    QStringLiteral("Stashwell"), &describe);
        HotKeyCenter center(hotKeys);
        QObject owner;
        AppHotKeys::registerAll(
            center, &owner, [] {}, [](int) {});
        QList<quint32> registered;
        for (const HotKeyCenter::Registration &registration : center.registrations())
            registered.append(registration.id);
        // Only 12, the slot on Ctrl+Meta+3, is absent. The slots registered after it are there, so
        // one refusal does not end the registration.
        QCOMPARE(registered, (QList<quint32>{1, 10, 11, 13, 14}));
    }

    void aKeyTheUserChoseIsKeptAtTheNextStart() {
        QDBusConnection connection = connect();
        {
            // The block is the program's first run: the hot keys are destroyed at its end, while
            // the connection and the service's memory of the action live on.
            KGlobalAccelHotKeys hotKeys(connection, QStringLiteral("stashwell"),
                                        QStringLiteral("Stashwell"), &describe);
            QVERIFY(hotKeys.grab(9, AppHotKeys::modifiers, AppHotKeys::panelId));
        }
        // The user chooses another chord in System Settings, which sets it for the program.
        const int chosen = combined(Qt::CTRL | Qt::META | Qt::Key_X);
        connection.call(serviceCall(
            QStringLiteral("setForeignShortcut"),
            {programAction(AppHotKeys::panelId), QVariant::fromValue(QList<int>{chosen})}));

        KGlobalAccelHotKeys hotKeys(connection, QStringLiteral("stashwell"),
                                    QStringLiteral("Stashwell"), &describe);
        HotKeyCenter center(hotKeys);
        int toggles = 0;
        // Asks for the program's own chord again, as each start does. The service has to answer
        // with the user's choice, and that must count as registered, not as refused.
        center.registerHotKey(9, AppHotKeys::modifiers, AppHotKeys::panelId, [&] { ++toggles; });
        QCOMPARE(center.registrations().size(), 1);
        QCOMPARE(keysOf(connection, programAction(AppHotKeys::panelId)), QList<int>{chosen});
        // Shows that the chosen chord is grabbed as well as stored, and that it leads to the
        // callback registered for the original one.
        press(QStringLiteral("ctrl+super+x"));
        QTRY_COMPARE(toggles, 1);
    }
};

QTEST_GUILESS_MAIN(TestKGlobalAccelHotKeys)
#include "tst_kglobalaccelhotkeys.moc"
