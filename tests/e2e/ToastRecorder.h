#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// The desktop's notification server (org.freedesktop.Notifications) on a session bus: where
// the program's toasts go while its panel is hidden. It keeps the text of each.
class ToastRecorder : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    explicit ToastRecorder(QDBusConnection bus)
        : m_bus(std::move(bus)) {}
    ~ToastRecorder() override {
        if (m_published) {
            m_bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
            m_bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        }
    }

    bool publish() {
        m_published = m_bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                           QDBusConnection::ExportAllSlots) &&
                      m_bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
        return m_published;
    }

    QStringList texts;

public Q_SLOTS:
    uint Notify(const QString &, uint, const QString &, const QString &, const QString &body,
                const QStringList &, const QVariantMap &, int) {
        texts.append(body);
        return uint(texts.size());
    }

private:
    QDBusConnection m_bus;
    bool m_published = false;
};
