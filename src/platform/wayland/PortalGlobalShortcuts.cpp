/*
 * Registers global shortcuts with the desktop portal over D-Bus and turns its signals into
 * pressed, bound and lost. grab() only collects keys; bindAll() runs from the event loop, first
 * asks for a session, and runs again from onSessionCreated() to send the collected list. Both
 * requests go through callWithResponse(), whose answer arrives later in a slot. Failures of either
 * step end in loseAllBut(), so the caller learns the real outcome from signals, not from grab().
 */
#include "platform/wayland/PortalGlobalShortcuts.h"

#include "platform/HotKeyChords.h"
#include "platform/wayland/PortalShortcutList.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QTimer>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
// Limits the wait for the reply to a method call. The Response signal, which may have to wait for
// the user, has no time limit here.
constexpr int portalTimeoutMs = 3000;

// Portals give a session handle as an object path, some older ones as a string.
QString pathOf(const QVariant &value) {
    if (value.canConvert<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

} // namespace

std::unique_ptr<PortalGlobalShortcuts> PortalGlobalShortcuts::create(const QDBusConnection &bus,
                                                                     Describe describe) {
    if (!bus.isConnected())
        return nullptr;
    QDBusMessage versionQuery = QDBusMessage::createMethodCall(
        portalService, portalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    versionQuery << shortcutsInterface << QStringLiteral("version");
    // Serves as a probe for the interface: the version number itself is not looked at. It blocks
    // the caller for up to three seconds, and an error or a timeout both give null.
    const QDBusMessage version = bus.call(versionQuery, QDBus::Block, portalTimeoutMs);
    if (version.type() != QDBusMessage::ReplyMessage)
        return nullptr;
    return std::unique_ptr<PortalGlobalShortcuts>(
        new PortalGlobalShortcuts(bus, std::move(describe)));
}

PortalGlobalShortcuts::PortalGlobalShortcuts(const QDBusConnection &bus, Describe describe)
    : m_bus(bus)
    , m_describe(std::move(describe)) {
    // The types must be registered before bindAll() puts them into a message, or QtDBus cannot
    // marshal them.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcutList>();
    m_bus.connect(QString(), portalPath, shortcutsInterface, QStringLiteral("Activated"), this,
                  SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
}

// Control and Shift with a key whose keysym name is "v" give "CTRL+SHIFT+v". An empty result means
// the key has no keysym name, which is what grab() tests for.
QString PortalGlobalShortcuts::triggerFor(quint32 keyCode, quint32 modifiers) {
    const std::optional<QString> key = HotKeyChords::keysymName(keyCode);
    if (!key)
        return {};
    // The trigger notation the portal takes: modifiers, then the keysym name.
    QString trigger;
    if (modifiers & controlKey)
        trigger += QStringLiteral("CTRL+");
    if (modifiers & optionKey)
        trigger += QStringLiteral("ALT+");
    if (modifiers & shiftKey)
        trigger += QStringLiteral("SHIFT+");
    if (modifiers & commandKey)
        trigger += QStringLiteral("LOGO+");
    return trigger + *key;
}

QString PortalGlobalShortcuts::shortcutIdFor(quint32 id) {
    // The portal knows shortcuts by string: id 7 becomes "hotkey-7". Answers are matched by
    // building this string again, never by parsing it.
    return QStringLiteral("hotkey-%1").arg(id);
}

// True means the key was queued, not that the desktop granted it; a refusal comes later as lost.
// Of three calls in a row the first starts the timer and the others only append, so one bindAll()
// sees all three.
bool PortalGlobalShortcuts::grab(quint32 keyCode, quint32 modifiers, quint32 id) {
    if (triggerFor(keyCode, modifiers).isEmpty())
        return false;
    m_shortcuts.append({id, keyCode, modifiers});
    // The program registers its keys one after the other: they go to the portal
    // together, so that the desktop asks the user once.
    if (!std::exchange(m_bindScheduled, true))
        QTimer::singleShot(0, this, &PortalGlobalShortcuts::bindAll);
    return true;
}

void PortalGlobalShortcuts::bindAll() {
    if (m_session.isEmpty()) {
        // While the session is being created m_bindScheduled stays set, so further grabs only join
        // the list that onSessionCreated() will send.
        if (!std::exchange(m_sessionRequested, true)) {
            callWithResponse(
                QStringLiteral("CreateSession"), {},
                {{QStringLiteral("session_handle_token"), QStringLiteral("stashwell")}},
                SLOT(onSessionCreated(uint, QVariantMap)));
        }
        return;
    }
    m_bindScheduled = false;
    PortalShortcutList shortcuts;
    for (const Shortcut &shortcut : m_shortcuts) {
        shortcuts.append(
            {shortcutIdFor(shortcut.id),
             {{QStringLiteral("description"), m_describe ? m_describe(shortcut.id) : QString()},
              {QStringLiteral("preferred_trigger"),
               triggerFor(shortcut.keyCode, shortcut.modifiers)}}});
    }
    callWithResponse(QStringLiteral("BindShortcuts"),
                     {QVariant::fromValue(QDBusObjectPath(m_session)),
                      QVariant::fromValue(shortcuts), QString()},
                     {}, SLOT(onShortcutsBound(uint, QVariantMap)));
}

void PortalGlobalShortcuts::callWithResponse(const QString &method, QVariantList arguments,
                                             QVariantMap options, const char *responseSlot) {
    // The answer comes as a signal of a request object whose path the caller can know
    // in advance: subscribe before calling, or the answer may come first.
    const QString token = QStringLiteral("stashwell%1").arg(++m_nextToken);
    // The portal builds the request path from the caller's unique bus name without its colon and
    // with underscores for dots: ":1.42" and the first token give a path ending in
    // "/request/1_42/stashwell1".
    QString sender = m_bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    const QString requestPath = portalPath + QStringLiteral("/request/") + sender + u'/' + token;
    m_bus.connect(QString(), requestPath, requestInterface, QStringLiteral("Response"), this,
                  responseSlot);
    // Must be the token used in the path above, or the answer would come from an object nobody
    // listens to.
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface, method);
    call.setArguments(arguments);
    // A portal that cannot take the call (no such method, no answer) binds nothing: the
    // Response signal would never come.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, portalTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        // A successful reply needs no handling, since the result itself comes with the Response
        // signal.
        if (w->isError())
            loseAllBut({});
    });
}

void PortalGlobalShortcuts::onSessionCreated(uint response, const QVariantMap &results) {
    // Any response other than 0 is a refusal or failure. It is treated like a missing handle: an
    // empty session, with every shortcut reported lost.
    m_session = response == 0 ? pathOf(results.value(QStringLiteral("session_handle"))) : QString();
    if (m_session.isEmpty()) {
        loseAllBut({});
        return;
    }
    bindAll();
}

void PortalGlobalShortcuts::loseAllBut(const QStringList &boundIds) {
    // bound goes out first, even with an empty list, then one lost for each shortcut not in it.
    // With ids 1 and 2 and only "hotkey-1" bound, lost(2) follows.
    Q_EMIT bound(boundIds);
    for (const Shortcut &shortcut : m_shortcuts) {
        if (!boundIds.contains(shortcutIdFor(shortcut.id)))
            Q_EMIT lost(shortcut.id);
    }
}

void PortalGlobalShortcuts::onShortcutsBound(uint response, const QVariantMap &results) {
    QStringList ids;
    // With any other response the list stays empty, and so all shortcuts count as lost.
    if (response == 0) {
        const auto shortcuts =
            qdbus_cast<PortalShortcutList>(results.value(QStringLiteral("shortcuts")));
        for (const PortalShortcut &shortcut : shortcuts)
            ids.append(shortcut.id);
    }
    // A portal may answer with success and bind none (xdg-desktop-portal-kde 5.27 does).
    loseAllBut(ids);
}

void PortalGlobalShortcuts::onActivated(const QDBusObjectPath &session, const QString &shortcutId,
                                        qulonglong, const QVariantMap &) {
    // Signals of a session other than the one created here are ignored, and below, an id that
    // matches no shortcut emits nothing.
    if (session.path() != m_session)
        return;
    for (const Shortcut &shortcut : m_shortcuts) {
        if (shortcutIdFor(shortcut.id) == shortcutId) {
            Q_EMIT pressed(shortcut.id);
            return;
        }
    }
}
