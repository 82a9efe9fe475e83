#include "platform/kde/KGlobalAccelHotKeys.h"

#include "platform/HotKeyChords.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusReply>

namespace {

const QString servicePath = QStringLiteral("/kglobalaccel");
const QString serviceInterface = QStringLiteral("org.kde.KGlobalAccel");
const QString componentInterface = QStringLiteral("org.kde.kglobalaccel.Component");
// The service may have to be started first (the daemon of an X11 session).
constexpr int serviceTimeoutMs = 5000;

// The flags of setShortcut: the action's program runs and takes its presses; the keys
// given are the action's default, which System Settings offers to restore.
constexpr uint setPresent = 2;
constexpr uint isDefault = 8;

} // namespace

const QString KGlobalAccelHotKeys::serviceName = QStringLiteral("org.kde.kglobalaccel");

bool KGlobalAccelHotKeys::servesSession(const QDBusConnection &bus, const QString &currentDesktop) {
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (bus.interface()->isServiceRegistered(serviceName))
        return true;
    // XDG_CURRENT_DESKTOP is a colon-separated list ("KDE", "KDE:Plasma").
    if (!currentDesktop.split(u':').contains(QStringLiteral("KDE"), Qt::CaseInsensitive))
        return false;
    const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(serviceName);
}

KGlobalAccelHotKeys::KGlobalAccelHotKeys(const QDBusConnection &bus, const QString &component,
                                         const QString &displayName, Describe describe)
    : m_bus(bus)
    , m_component(component)
    , m_displayName(displayName)
    , m_describe(std::move(describe)) {}

KGlobalAccelHotKeys::~KGlobalAccelHotKeys() {
    // Sent together and awaited together: the program is ending, and a service that is
    // gone (the session ended) costs one short timeout, not one per key.
    constexpr int farewellTimeoutMs = 1000;
    QList<QDBusPendingCall> calls;
    for (auto action = m_idsByAction.cbegin(); action != m_idsByAction.cend(); ++action) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            serviceName, servicePath, serviceInterface, QStringLiteral("setInactive"));
        call << actionId(action.value());
        calls.append(m_bus.asyncCall(call, farewellTimeoutMs));
    }
    for (QDBusPendingCall &call : calls)
        call.waitForFinished();
}

QString KGlobalAccelHotKeys::actionNameFor(quint32 id) {
    return QStringLiteral("hotkey-%1").arg(id);
}

QStringList KGlobalAccelHotKeys::actionId(quint32 id) const {
    // The service's action id: component and action as stored, then as shown.
    return {m_component, actionNameFor(id), m_displayName,
            m_describe ? m_describe(id) : actionNameFor(id)};
}

bool KGlobalAccelHotKeys::grab(quint32 keyCode, quint32 modifiers, quint32 id) {
    const std::optional<QKeyCombination> chord = HotKeyChords::keyCombination(keyCode, modifiers);
    if (!chord || !m_bus.isConnected())
        return false;
    const QStringList action = actionId(id);
    const QList<int> keys{chord->toCombined()};

    QDBusMessage doRegister = QDBusMessage::createMethodCall(
        serviceName, servicePath, serviceInterface, QStringLiteral("doRegister"));
    doRegister << action;
    if (m_bus.call(doRegister, QDBus::Block, serviceTimeoutMs).type() != QDBusMessage::ReplyMessage)
        return false;

    QDBusMessage setDefault = QDBusMessage::createMethodCall(
        serviceName, servicePath, serviceInterface, QStringLiteral("setShortcut"));
    setDefault << action << QVariant::fromValue(keys) << isDefault;
    m_bus.call(setDefault, QDBus::Block, serviceTimeoutMs);

    // Without NoAutoloading the service keeps the keys it has stored for the action (the
    // user's choice, or those of an earlier run) and answers with the keys in force: empty
    // when another component holds the chord.
    QDBusMessage setActive = QDBusMessage::createMethodCall(
        serviceName, servicePath, serviceInterface, QStringLiteral("setShortcut"));
    setActive << action << QVariant::fromValue(keys) << setPresent;
    const QDBusReply<QList<int>> active = m_bus.call(setActive, QDBus::Block, serviceTimeoutMs);
    if (!active.isValid() || active.value().isEmpty() || active.value().first() == 0)
        return false;
    m_idsByAction.insert(action[1], id);
    return listenToComponent();
}

bool KGlobalAccelHotKeys::listenToComponent() {
    if (m_listening)
        return true;
    // The component's object exists once it has an action; its path is the service's.
    QDBusMessage getComponent = QDBusMessage::createMethodCall(
        serviceName, servicePath, serviceInterface, QStringLiteral("getComponent"));
    getComponent << m_component;
    const QDBusReply<QDBusObjectPath> path =
        m_bus.call(getComponent, QDBus::Block, serviceTimeoutMs);
    if (!path.isValid())
        return false;
    m_listening = m_bus.connect(serviceName, path.value().path(), componentInterface,
                                QStringLiteral("globalShortcutPressed"), this,
                                SLOT(onPressed(QString, QString, qlonglong)));
    return m_listening;
}

void KGlobalAccelHotKeys::onPressed(const QString &component, const QString &action, qlonglong) {
    if (component != m_component)
        return;
    const auto id = m_idsByAction.constFind(action);
    if (id != m_idsByAction.cend())
        Q_EMIT pressed(*id);
}
