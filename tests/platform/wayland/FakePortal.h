#pragma once

// A desktop portal that offers global shortcuts, written for the tests: it answers
// CreateSession and BindShortcuts as the real one does (through Response signals of
// request objects), records what was bound and activates shortcuts on demand. It runs
// on a private session bus that starts no service, never on the user's, and in a thread
// of its own, as the program asks a portal of another process and waits for its answer.

#include "platform/wayland/PortalShortcutList.h"
#include "support/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <mutex>

class FakeGlobalShortcutsPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)
public:
    explicit FakeGlobalShortcutsPortal(QDBusConnection bus)
        : m_bus(bus) {
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<PortalShortcutList>();
    }
    ~FakeGlobalShortcutsPortal() override {
        m_thread.quit();
        m_thread.wait();
    }

    // Serves from its own thread from now on.
    bool publish() {
        moveToThread(&m_thread);
        m_thread.start();
        return m_bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                                    QDBusConnection::ExportAllSlots |
                                        QDBusConnection::ExportAllProperties) &&
               m_bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }

    uint version() const { return 1; }

    // How the portal answers: it refuses the session (response 2, as xdg-desktop-portal
    // does on a desktop its backends do not serve), or it answers BindShortcuts with success
    // and only the first `count` shortcuts (xdg-desktop-portal-kde 5.27 binds none). Set
    // before the program asks.
    void refuseSessions() {
        const std::lock_guard lock(m_mutex);
        m_refuseSessions = true;
    }
    void bindOnlyTheFirst(int count) {
        const std::lock_guard lock(m_mutex);
        m_bindLimit = count;
    }

    PortalShortcutList boundShortcuts() const {
        const std::lock_guard lock(m_mutex);
        return m_bound;
    }

    // The user pressed the trigger of `shortcutId` (in `session`, by default the one
    // the program created).
    void activate(const QString &shortcutId, const QString &session = {}) {
        const std::lock_guard lock(m_mutex);
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(session.isEmpty() ? m_session : session))
               << shortcutId << qulonglong(0) << QVariantMap();
        m_bus.send(signal);
    }

public Q_SLOTS:
    QDBusObjectPath CreateSession(const QVariantMap &options) {
        const std::lock_guard lock(m_mutex);
        if (m_refuseSessions)
            return respond(options, {}, 2);
        m_session = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                        .arg(senderPart(),
                             options.value(QStringLiteral("session_handle_token")).toString());
        return respond(options, {{QStringLiteral("session_handle"), m_session}});
    }

    QDBusObjectPath BindShortcuts(const QDBusObjectPath &session,
                                  const PortalShortcutList &shortcuts, const QString &,
                                  const QVariantMap &options) {
        const std::lock_guard lock(m_mutex);
        if (session.path() != m_session)
            return respond(options, {}, 2);
        m_bound = m_bindLimit < 0 ? shortcuts : shortcuts.mid(0, m_bindLimit);
        return respond(options, {{QStringLiteral("shortcuts"), QVariant::fromValue(m_bound)}});
    }

private:
    QString senderPart() const {
        QString sender = message().service().mid(1);
        return sender.replace(u'.', u'_');
    }

    // Answers through the request object, after the method call has returned.
    QDBusObjectPath respond(const QVariantMap &options, const QVariantMap &results,
                            uint response = 0) {
        const QString path =
            QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                .arg(senderPart(), options.value(QStringLiteral("handle_token")).toString());
        QTimer::singleShot(0, this, [this, path, results, response] {
            QDBusMessage signal = QDBusMessage::createSignal(
                path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            signal << response << results;
            m_bus.send(signal);
        });
        return QDBusObjectPath(path);
    }

    QDBusConnection m_bus;
    QThread m_thread;
    mutable std::mutex m_mutex;
    PortalShortcutList m_bound;    // guarded by m_mutex
    QString m_session;             // guarded by m_mutex
    bool m_refuseSessions = false; // guarded by m_mutex
    int m_bindLimit = -1;          // guarded by m_mutex; -1: all
};
