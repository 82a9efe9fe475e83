#include "app/SingleInstance.h"

#include "app/ControlCommand.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <unistd.h>

namespace {
constexpr QByteArrayView showRequest{"show\n"};
}

SingleInstance::SingleInstance(QString lockFolder, QString serverName, QObject *parent)
    : QObject(parent)
    , m_serverName(std::move(serverName))
    , m_lock(lockFolder + QStringLiteral("/stashwell.lock")) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverNameForThisUser() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/stashwell-%1.socket").arg(getuid());
}

SingleInstance::Claim SingleInstance::claim() {
    // The lock folder is the data folder: when it does not exist yet, it is created
    // private here, as the store would, because the store keeps an existing folder's mode.
    const QFileInfo lockFolder(QFileInfo(m_lock.path()).path());
    if (!lockFolder.exists()) {
        QDir().mkpath(lockFolder.path());
        QDir().mkdir(lockFolder.filePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    switch (m_lock.tryLock()) {
    case InstanceLock::Result::Held:
        listen();
        return Claim::First;
    case InstanceLock::Result::HeldByOther:
        return Claim::AlreadyRunning;
    case InstanceLock::Result::Unavailable:
        // Without the lock this start cannot tell whether another one writes the files,
        // and must not take over the socket a running instance serves.
        break;
    }
    return Claim::NoLock;
}

QString SingleInstance::listeningPath() const {
    return m_server ? m_server->fullServerName() : QString();
}

void SingleInstance::listen() {
    m_server = std::make_unique<QLocalServer>();
    // Owner only: another user on the machine must not reach the panel of this one.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left behind by a crashed instance would make listen() fail; holding the
    // lock, we know nobody serves it.
    QLocalServer::removeServer(m_serverName);
    if (!m_server->listen(m_serverName)) {
        m_server.reset();
        return;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this,
                    [this, socket] { readRequest(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            readRequest(socket);
        }
    });
}

void SingleInstance::setRequestHandler(std::function<QByteArray(QByteArrayView request)> handler) {
    m_requestHandler = std::move(handler);
}

void SingleInstance::readRequest(QLocalSocket *socket) {
    while (socket->canReadLine()) {
        const QByteArray request = socket->readLine(ControlCommand::maxLineLength);
        if (request == showRequest) {
            Q_EMIT showRequested();
            socket->write(ControlCommand::okReply.data(), ControlCommand::okReply.size());
        } else {
            const QByteArray reply = m_requestHandler ? m_requestHandler(request)
                                                      : ControlCommand::refusedReply.toByteArray();
            socket->write(reply);
        }
    }
    // Nothing but short request lines is expected: drop a client that sends more.
    if (socket->bytesAvailable() > ControlCommand::maxLineLength)
        socket->abort();
}

void SingleInstance::tellConnectedClients(QByteArrayView line) {
    if (!m_server)
        return;
    for (QLocalSocket *socket : m_server->findChildren<QLocalSocket *>()) {
        if (socket->state() != QLocalSocket::ConnectedState)
            continue;
        socket->write(line.data(), line.size());
        socket->waitForBytesWritten(1000);
    }
}

bool SingleInstance::askRunningToShow(int timeoutMs) const {
    // The first instance takes the lock before it listens: retry while it gets there.
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(m_serverName);
        if (socket.waitForConnected(int(qMax<qint64>(deadline.remainingTime(), 0)))) {
            socket.write(showRequest.data(), showRequest.size());
            while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(1000)) {
            }
            const bool written = socket.bytesToWrite() == 0;
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(1000);
            return written;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
}
