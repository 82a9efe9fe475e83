#include "ProgramRun.h"
#include "support/HeadlessKwin.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDir>
#include <QKeySequence>
#include <QStandardPaths>
#include <QTest>

namespace {

// One shortcut as KDE's shortcut service describes it, D-Bus type (ssssssaiai).
struct ShortcutInfo {
    QString action;
    QString actionName;
    QString component;
    QString componentName;
    QString context;
    QString contextName;
    QList<int> keys;
    QList<int> defaultKeys;
};

const QDBusArgument &operator>>(const QDBusArgument &argument, ShortcutInfo &info) {
    argument.beginStructure();
    argument >> info.action >> info.actionName >> info.component >> info.componentName >>
        info.context >> info.contextName >> info.keys >> info.defaultKeys;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const ShortcutInfo &info) {
    argument.beginStructure();
    argument << info.action << info.actionName << info.component << info.componentName
             << info.context << info.contextName << info.keys << info.defaultKeys;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(ShortcutInfo)

// The whole program in a KDE Plasma session: headless KWin, its XWayland (where the panel
// is) and its session bus, on which KWin serves the global shortcuts and the installed
// desktop portals can be started, as in a real session.
class TestKwinSession : public QObject {
    Q_OBJECT

    HeadlessKwin kwin;
    std::unique_ptr<ProgramHome> home;

    QDBusConnection bus() const {
        return QDBusConnection::connectToBus(kwin.busAddress(), QStringLiteral("kwin"));
    }

    static QDBusMessage componentCall(const QString &method, const QVariantList &arguments = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/component/stashwell"),
            QStringLiteral("org.kde.kglobalaccel.Component"), method);
        call.setArguments(arguments);
        return call;
    }

    // The program's shortcuts as System Settings reads them: action, shown name, keys.
    QStringList listedShortcuts() const {
        const QDBusReply<QList<ShortcutInfo>> infos =
            bus().call(componentCall(QStringLiteral("allShortcutInfos")));
        QStringList listed;
        for (const ShortcutInfo &info : infos.value()) {
            QStringList keys;
            for (int key : info.keys)
                keys << QKeySequence(QKeyCombination::fromCombined(key)).toString();
            listed << QStringList{info.action, info.componentName, keys.join(u',')}.join(
                QStringLiteral(" | "));
        }
        listed.sort();
        return listed;
    }

    static QStringList processNames() {
        QStringList names;
        for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
            if (comm.open(QIODevice::ReadOnly))
                names << QString::fromUtf8(comm.readAll()).trimmed();
        }
        return names;
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        STASHWELL_REQUIRE_KWIN(kwin);
        qDBusRegisterMetaType<ShortcutInfo>();
        qDBusRegisterMetaType<QList<ShortcutInfo>>();
        // xdotool and xwininfo look at KWin's XWayland, where the panel is.
        qputenv("DISPLAY", kwin.display().toLocal8Bit());
    }

    void init() {
        home = std::make_unique<ProgramHome>();
        QVERIFY(home->isValid());
        home->setWaylandDisplay(kwin.socket());
        home->setSessionVariable(QStringLiteral("DISPLAY"), kwin.display());
        home->setSessionVariable(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), kwin.busAddress());
        home->setSessionVariable(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
        home->setSessionVariable(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    }

    void cleanup() {
        home.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("kwin"));
    }

    void hotKeysAreKwinsGlobalShortcutsAndNoSettingsWindowOpens() {
        // Whoever asks the desktop portal for global shortcuts on this bus (the portal of
        // Plasma 5.27 then opens System Settings) shows up here.
        QProcess monitor;
        monitor.start(QStringLiteral("dbus-monitor"),
                      {QStringLiteral("--address"), kwin.busAddress(),
                       QStringLiteral("type='method_call',"
                                      "interface='org.freedesktop.portal.GlobalShortcuts'")});
        QVERIFY(monitor.waitForStarted());
        QVERIFY(monitor.waitForReadyRead(5000));

        ProgramRun program(*home);
        QVERIFY(program.start());
        QVERIFY(program.waitForPanel(true, 20000));

        const QStringList expected{
            "hotkey-1 | Stashwell | Meta+Ctrl+V",  "hotkey-10 | Stashwell | Meta+Ctrl+1",
            "hotkey-11 | Stashwell | Meta+Ctrl+2", "hotkey-12 | Stashwell | Meta+Ctrl+3",
            "hotkey-13 | Stashwell | Meta+Ctrl+4", "hotkey-14 | Stashwell | Meta+Ctrl+5",
        };
        QTRY_COMPARE_WITH_TIMEOUT(listedShortcuts(), expected, 10000);

        // KWin tells the program of a press of its shortcut: the panel hides, then shows.
        QVERIFY(
            bus()
                .call(componentCall(QStringLiteral("invokeShortcut"), {QStringLiteral("hotkey-1")}))
                .type() == QDBusMessage::ReplyMessage);
        QVERIFY(program.waitForPanel(false));
        QVERIFY(
            bus()
                .call(componentCall(QStringLiteral("invokeShortcut"), {QStringLiteral("hotkey-1")}))
                .type() == QDBusMessage::ReplyMessage);
        QVERIFY(program.waitForPanel(true));

        QTest::qWait(500);
        const QString seen = QString::fromUtf8(monitor.readAllStandardOutput());
        QVERIFY2(!seen.contains(QLatin1String("method call")), qPrintable(seen));
        for (const char *settings : {"systemsettings", "systemsettings5", "kcmshell5"})
            QVERIFY2(!processNames().contains(QLatin1String(settings)), settings);
        monitor.kill();
        monitor.waitForFinished();

        // At its end the program's shortcuts go inactive: KWin stops taking the keys.
        QCOMPARE(bus().call(componentCall(QStringLiteral("isActive"))).arguments().value(0),
                 QVariant(true));
        QVERIFY(program.endBySignal(SIGTERM));
        QTRY_COMPARE(bus().call(componentCall(QStringLiteral("isActive"))).arguments().value(0),
                     QVariant(false));
    }
};

QTEST_GUILESS_MAIN(TestKwinSession)
#include "tst_kwinsession.moc"
