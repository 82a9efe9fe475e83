#pragma once

#include <QObject>
#include <QString>

class ClipboardMonitor;
class HistoryStore;
class KeySender;
class NotificationCenter;
class Scheduler;

// What a hot-slot key does: arms the clip of one hot slot and pastes it into the
// application the user works in, or says in a toast why it did not.
class HotSlotFirer : public QObject {
    Q_OBJECT
public:
    // The paste goes where `keySender` last saw the user work.
    HotSlotFirer(HistoryStore &store, ClipboardMonitor &monitor, KeySender &keySender,
                 Scheduler &scheduler, NotificationCenter &notifications,
                 QObject *parent = nullptr);

    // `index` 0 to 4; any other index is an empty slot.
    void fire(int index);

    static QString emptyToast(int index);
    static QString pastedToast(int index);
    static QString copiedToast(int index);
    static QString unreadableToast(int index);

private:
    HistoryStore &m_store;
    ClipboardMonitor &m_monitor;
    KeySender &m_keySender;
    Scheduler &m_scheduler;
    NotificationCenter &m_notifications;
};
