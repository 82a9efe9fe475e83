#pragma once

#include <QObject>
#include <QString>
#include <functional>

class HistoryStore;
class NotificationCenter;

// Tells the user when the store's files cannot be written (a full disk, a folder that is
// not writable, a data folder renamed while the program runs): the copies made from then
// on live only in memory until saving works again, and a quit would lose them. Said once
// per failure streak, with the reason: a line in the system log and a toast.
class SaveFailureNotice : public QObject {
    Q_OBJECT
public:
    using Log = std::function<void(const QString &line)>;

    // `log` writes a line to the system log.
    SaveFailureNotice(HistoryStore &store, NotificationCenter &notifications, Log log,
                      QObject *parent = nullptr);

    static QString toastText(const QString &reason);
    static QString logLine(const QString &folder, const QString &reason);
};
