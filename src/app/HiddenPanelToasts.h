#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

class NotificationCenter;
class PanelWindow;

// The program's toasts while the panel is hidden, where its toast bubble cannot be seen
// (a hot-slot key, `stashwell --slot N`): each goes to the desktop's notification server
// (org.freedesktop.Notifications), replaces the one shown before, and is asked to last as
// long as a toast. Without a notification server nothing is shown, as before.
class HiddenPanelToasts : public QObject {
    Q_OBJECT
public:
    static constexpr int expireMs = 1700;

    // `panel` and `notifications` outlive this.
    HiddenPanelToasts(NotificationCenter &notifications, const PanelWindow &panel,
                      QDBusConnection bus, QObject *parent = nullptr);

private:
    void notify(const QString &text);

    const PanelWindow &m_panel;
    QDBusConnection m_bus;
    // The server's id of the notification shown last, which the next replaces.
    uint m_shownId = 0;
};
