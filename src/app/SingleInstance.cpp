#include "app/SingleInstance.h"

#include "app/ControlClient.h"
#include "app/ControlCommand.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace {

constexpr QByteArrayView showRequest{"show\n"};
constexpr QByteArrayView readyRequest{"ready\n"};

std::optional<SingleInstance::Claim> claimOf(InstanceLock::Result result) {
    switch (result) {
    case InstanceLock::Result::Held:
        return std::nullopt;
    case InstanceLock::Result::HeldByOther:
        return SingleInstance::Claim::AlreadyRunning;
    case InstanceLock::Result::Unavailable:
        // Without the lock this start cannot tell whether another one writes the files,
        // and must not take over the socket a running instance serves.
        return SingleInstance::Claim::NoLock;
    }
    return SingleInstance::Claim::NoLock;
}

} // namespace

SingleInstance::SingleInstance(QString dataFolder, RuntimeFolder runtime, QObject *parent)
    : QObject(parent)
    , m_runtime(std::move(runtime))
    , m_runtimeLock(m_runtime.lockPath())
    , m_dataFolderLock(dataFolder + QStringLiteral("/stashwell.lock")) {}

SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::claim() {
    if (!m_runtime.isUsable())
        return Claim::NoRuntimeFolder;
    if (const std::optional<Claim> refused = claimOf(m_runtimeLock.tryLock()))
        return *refused;
    // The lock folder is the data folder: when it does not exist yet, it is created
    // private here, as the store would, because the store keeps an existing folder's mode.
    const QFileInfo lockFolder(QFileInfo(m_dataFolderLock.path()).path());
    if (!lockFolder.exists()) {
        QDir().mkpath(lockFolder.path());
        QDir().mkdir(lockFolder.filePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    if (const std::optional<Claim> refused = claimOf(m_dataFolderLock.tryLock())) {
        // A start that does not run holds nothing another start would take for it.
        m_runtimeLock.release();
        return *refused;
    }
    if (listen())
        return Claim::First;
    m_dataFolderLock.release();
    m_runtimeLock.release();
    return Claim::SocketTaken;
}

QString SingleInstance::listeningPath() const {
    return m_server ? m_server->fullServerName() : QString();
}

bool SingleInstance::listen() {
    const QString path = m_runtime.socketPath();
    // Only a socket of our own may be replaced: anything else there was put by someone
    // who should not be able to, and is left for the user to see.
    if (!RuntimeFolder::socketPathIsOurs(path))
        return false;
    m_server = std::make_unique<QLocalServer>();
    // Owner only: another user on the machine must not reach the panel of this one.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left behind by a crashed instance would make listen() fail; holding the
    // lock, we know nobody serves it.
    QLocalServer::removeServer(path);
    if (!m_server->listen(path)) {
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this,
                    [this, socket] { readRequest(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            readRequest(socket);
        }
    });
    return true;
}

void SingleInstance::setRequestHandler(std::function<QByteArray(QByteArrayView request)> handler) {
    m_requestHandler = std::move(handler);
}

void SingleInstance::readRequest(QLocalSocket *socket) {
    QByteArray request;
    // Replies keep the order of the requests: after a "ready" that waits, the next
    // request is read once it is answered.
    while (!m_waitingForReady.contains(socket)) {
        switch (ControlCommand::readLine(*socket, ControlCommand::maxLineLength, &request)) {
        case ControlCommand::LineRead::Incomplete:
            return;
        case ControlCommand::LineRead::TooLong:
            // Nothing but short request lines is expected: the line is refused whole and
            // the client that sent it is heard no more.
            disconnect(socket, nullptr, this, nullptr);
            socket->write(ControlCommand::refusedReply.data(), ControlCommand::refusedReply.size());
            socket->disconnectFromServer();
            return;
        case ControlCommand::LineRead::Line:
            answer(socket, request);
            break;
        }
    }
}

void SingleInstance::answer(QLocalSocket *socket, const QByteArray &request) {
    if (request == readyRequest) {
        if (m_ready)
            socket->write(ControlCommand::okReply.data(), ControlCommand::okReply.size());
        else
            m_waitingForReady.append(socket);
        return;
    }
    if (request == showRequest) {
        Q_EMIT showRequested();
        socket->write(ControlCommand::okReply.data(), ControlCommand::okReply.size());
        return;
    }
    socket->write(m_requestHandler ? m_requestHandler(request)
                                   : ControlCommand::refusedReply.toByteArray());
}

void SingleInstance::markReady() {
    m_ready = true;
    for (const QPointer<QLocalSocket> &socket : std::exchange(m_waitingForReady, {})) {
        if (!socket)
            continue;
        socket->write(ControlCommand::okReply.data(), ControlCommand::okReply.size());
        readRequest(socket);
    }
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
        const int remaining = int(qMax<qint64>(deadline.remainingTime(), 0));
        switch (ControlClient::send(m_runtime.socketPath(),
                                    ControlCommand{ControlCommand::Kind::Show},
                                    qMax(remaining, 1))) {
        case ControlClient::Outcome::Done:
            return true;
        case ControlClient::Outcome::NotRunning:
            break;
        case ControlClient::Outcome::NoAnswer:
        case ControlClient::Outcome::Refused:
        case ControlClient::Outcome::NotOurs:
        case ControlClient::Outcome::NotSaved:    // answers to a quit only
        case ControlClient::Outcome::Unconfirmed: // answers to a quit only
            return false;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
}
