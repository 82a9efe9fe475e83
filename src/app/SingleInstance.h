#pragma once

#include "app/InstanceLock.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

// One program at a time: two instances would capture every copy twice and overwrite
// each other's files. The first start holds a lock file in the data folder and listens
// on a local socket; a later start finds the lock taken and asks the first, through
// the socket, to show its panel.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,          // the lock is ours; later starts reach us through showRequested
        AlreadyRunning, // another instance holds the lock
        NoLock,         // no lock could be taken (full disk, no rights): this start must
                        // not write; a running instance may still answer on the socket
    };

    // `lockFolder` holds the lock file; `serverName` is the local socket, a full path or
    // a name that Qt places in the temporary folder.
    SingleInstance(QString lockFolder, QString serverName, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The socket of this user: in the private runtime folder, named with the user id.
    static QString serverNameForThisUser();

    // Takes the lock, or tells that another instance holds it or that there is no lock to
    // be had. Only a held lock makes this instance the one that writes the data folder
    // and serves the socket. A lock left by a process that no longer runs is taken over.
    Claim claim();

    // The full path of the socket while this instance listens on it.
    QString listeningPath() const;

    // Answers every request line other than "show" (the control commands); its result is
    // the reply line. Without a handler such requests are refused.
    void setRequestHandler(std::function<QByteArray(QByteArrayView request)> handler);

    // Sends `line` to every client still connected (one waiting for a quit to end) and
    // waits briefly until it is on its way.
    void tellConnectedClients(QByteArrayView line);

    // Asks the running instance to show its panel; false when it could not be reached
    // within `timeoutMs` (it may still be starting).
    bool askRunningToShow(int timeoutMs = 3000) const;

Q_SIGNALS:
    void showRequested();

private:
    void listen();
    void readRequest(QLocalSocket *socket);

    QString m_serverName;
    InstanceLock m_lock;
    std::unique_ptr<QLocalServer> m_server;
    std::function<QByteArray(QByteArrayView request)> m_requestHandler;
};
