/*
 * Passes toasts on to the desktop's notification server over D-Bus while the panel is not visible.
 * The constructor's connection filters on visibility, notify() sends the call without blocking,
 * and the id in the reply is kept in m_shownId for the next call to replace.
 */
#include "app/HiddenPanelToasts.h"

#include "panel/PanelWindow.h"
#include "platform/NotificationCenter.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

HiddenPanelToasts::HiddenPanelToasts(NotificationCenter &notifications, const PanelWindow &panel,
                                     QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_panel(panel)
    , m_bus(std::move(bus)) {
    connect(&notifications, &NotificationCenter::toast, this, [this](const QString &text) {
        if (!m_panel.isVisible())
            notify(text);
    });
}

void HiddenPanelToasts::notify(const QString &text) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // A toast is a passing word, not something to keep in the desktop's history.
    const QVariantMap hints{{QStringLiteral("transient"), true},
                            {QStringLiteral("urgency"), QVariant::fromValue(uchar(0))}};
    // Notify takes its arguments in this fixed order. The second is the id to replace: 0, the
    // value until a first reply arrives, asks for a new notification, while a stored 7 would
    // replace number 7.
    call << QStringLiteral("Stashwell") << m_shownId << QStringLiteral("stashwell")
         << QStringLiteral("Stashwell") << text << QStringList() << hints << expireMs;
    // Asked without waiting: a notification server that is slow or missing holds up nothing.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *finished) {
                const QDBusPendingReply<uint> reply = *finished;
                // After a failed call the earlier id stays for the next one.
                if (!reply.isError())
                    m_shownId = reply.value();
                // Deferred, because this runs inside the watcher's own signal.
                finished->deleteLater();
            });
}
