#pragma once

#include "app/InstanceLock.h"
#include "app/RuntimeFolder.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

// One program at a time: two instances would capture every copy twice and overwrite
// each other's files. The first start holds a lock in the runtime folder, another in the
// data folder, and listens on a local socket in the runtime folder; a later start finds a
// lock taken and asks the first, through the socket, to show its panel.
//
// The runtime lock is looked at first: it stays where the socket is whatever becomes of
// the data folder (renamed or removed while the program runs, a later start would find a
// free lock in a new one). The data folder's lock stays for a writer of the same folder
// with another runtime folder (another machine sharing the home folder).
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,           // the lock is ours; later starts reach us through showRequested
        AlreadyRunning,  // another instance holds the lock
        NoLock,          // no lock could be taken (full disk, no rights): this start must
                         // not write; a running instance may still answer on the socket
        NoRuntimeFolder, // no private runtime folder: nothing there can be trusted
        SocketTaken,     // the lock is ours, but the socket could not be served (its
                         // place is taken by something not ours): nobody could find us
    };

    // `dataFolder` holds one lock file; `runtime` the other and the socket.
    SingleInstance(QString dataFolder, RuntimeFolder runtime, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the locks, or tells that another instance holds one or that there is no lock
    // to be had. Only held locks make this instance the one that writes the data folder
    // and serves the socket. A lock left by a process that no longer runs is taken over.
    Claim claim();

    const RuntimeFolder &runtimeFolder() const { return m_runtime; }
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

    // The program is at rest after its start: "ready" requests, held until now, are
    // answered, and later ones at once.
    void markReady();

Q_SIGNALS:
    void showRequested();

private:
    bool listen();
    void readRequest(QLocalSocket *socket);
    void answer(QLocalSocket *socket, const QByteArray &request);

    RuntimeFolder m_runtime;
    InstanceLock m_runtimeLock;
    InstanceLock m_dataFolderLock;
    std::unique_ptr<QLocalServer> m_server;
    std::function<QByteArray(QByteArrayView request)> m_requestHandler;
    bool m_ready = false;
    QList<QPointer<QLocalSocket>> m_waitingForReady;
};
