#pragma once

#include "platform/GlobalHotKeys.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

// Global shortcuts through the desktop portal (org.freedesktop.portal.GlobalShortcuts,
// offered by GNOME 48+ among others), where Wayland lets no program grab keys itself.
// Every grab is accepted at once and registered with the portal together with the others,
// in one session, each under a stable id ("hotkey-<id>") with the program's chord as its
// preferred trigger; the desktop may ask the user, who may choose other keys. A key the
// portal does not report as bound (the session refused, the call failed, or the answer
// lists fewer shortcuts) is lost(). An activation of a shortcut is a press of its id.
class PortalGlobalShortcuts final : public GlobalHotKeys {
    Q_OBJECT
public:
    using Describe = std::function<QString(quint32 id)>;

    // Absent when `bus` has no desktop portal that offers global shortcuts. `describe`
    // gives the text the desktop shows for each shortcut.
    static std::unique_ptr<PortalGlobalShortcuts> create(const QDBusConnection &bus,
                                                         Describe describe);

    bool grab(quint32 keyCode, quint32 modifiers, quint32 id) override;

    // The portal's trigger notation of a combination, e.g. "CTRL+LOGO+v"; empty for a
    // key the program has no name for.
    static QString triggerFor(quint32 keyCode, quint32 modifiers);
    static QString shortcutIdFor(quint32 id);

Q_SIGNALS:
    // The portal has bound these shortcut ids; an empty list when it refused. The keys
    // of the others are lost() right after.
    void bound(const QStringList &shortcutIds);

private Q_SLOTS:
    void onSessionCreated(uint response, const QVariantMap &results);
    void onShortcutsBound(uint response, const QVariantMap &results);
    void onActivated(const QDBusObjectPath &session, const QString &shortcutId,
                     qulonglong timestamp, const QVariantMap &options);

private:
    struct Shortcut {
        quint32 id;
        quint32 keyCode;
        quint32 modifiers;
    };
    PortalGlobalShortcuts(const QDBusConnection &bus, Describe describe);
    void bindAll();
    void loseAllBut(const QStringList &boundIds);
    // Calls a portal method that answers through the Response signal of a request object.
    void callWithResponse(const QString &method, QVariantList arguments, QVariantMap options,
                          const char *responseSlot);

    QDBusConnection m_bus;
    Describe m_describe;
    QList<Shortcut> m_shortcuts;
    bool m_bindScheduled = false;
    bool m_sessionRequested = false;
    QString m_session;
    int m_nextToken = 0;
};
