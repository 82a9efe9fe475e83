#pragma once

// A desktop portal that offers global shortcuts, written for the tests: it answers
// CreateSession and BindShortcuts as the real one does (through Response signals of
// request objects), records what was bound and activates shortcuts on demand. It runs
// on a private session bus that starts no service, never on the user's, and in a thread
// of its own, as the program asks a portal of another process and waits for its answer.

#include "platform/wayland/PortalShortcutList.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <mutex>

class PrivateSessionBus {
public:
    // A bus that starts no service on demand: its one service folder is empty, so that no
    // installed desktop portal (nor anything else of the system's) answers in a fake's
    // place or stays running after the test.
    PrivateSessionBus() {
        const QString serviceFolder = m_folder.filePath(QStringLiteral("services"));
        const QString config = m_folder.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!m_folder.isValid() || !QDir().mkpath(serviceFolder) ||
            !file.open(QIODevice::WriteOnly))
            return;
        file.write(QStringLiteral(
                       "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                       "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/"
                       "busconfig.dtd\">\n"
                       "<busconfig>\n"
                       "  <type>session</type>\n"
                       "  <listen>unix:dir=%1</listen>\n"
                       "  <servicedir>%2</servicedir>\n"
                       "  <policy context=\"default\">\n"
                       "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                       "    <allow eavesdrop=\"true\"/>\n"
                       "    <allow own=\"*\"/>\n"
                       "  </policy>\n"
                       "</busconfig>\n")
                       .arg(m_folder.path().toHtmlEscaped(), serviceFolder.toHtmlEscaped())
                       .toUtf8());
        file.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), QString());
        m_daemon.setProcessEnvironment(environment);
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address")});
        if (m_daemon.waitForReadyRead(10000))
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateSessionBus() {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    QString address() const { return m_address; }
    // A connection of its own under `name`.
    QDBusConnection connect(const QString &name) const {
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
};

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
        m_bound = shortcuts;
        return respond(options, {{QStringLiteral("shortcuts"), QVariant::fromValue(shortcuts)}});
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
    PortalShortcutList m_bound; // guarded by m_mutex
    QString m_session;          // guarded by m_mutex
};
