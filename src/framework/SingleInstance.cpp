/*
 * Decides at start-up whether this process is the first one, and lets the first one receive what
 * later starts send. initialize() tries to reach a server under the shared name: if one answers,
 * it sends arguments and working folder as JSON and returns 0, otherwise it starts that server
 * itself. From then on handleNewConnection() reads each message and passes it to the callback with
 * the Runtime stored by initialize().
 */
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace korvex::framework {

namespace {
SingleInstancePlugin* g_instance = nullptr;
constexpr int kConnectTimeoutMs = 1000;
constexpr int kLockTimeoutMs = 10000;
} // namespace

// The default lock path is built from m_serverName, which works because that member is declared,
// and so initialised, first: "app.sock" gives "app.sock.lock".
SingleInstancePlugin::SingleInstancePlugin(QString serverName, Callback callback, QString lockFile)
    : m_serverName(std::move(serverName)),
      m_lockFile(lockFile.isEmpty() ? m_serverName + QStringLiteral(".lock") : std::move(lockFile)),
      m_callback(std::move(callback)) {
    g_instance = this;
}

SingleInstancePlugin::~SingleInstancePlugin() {
    // A newer instance may have taken the pointer over; it must not be cleared then.
    if (g_instance == this)
        g_instance = nullptr;
}

SingleInstancePlugin* SingleInstancePlugin::instance() {
    return g_instance;
}

// Start-up is serialised by a lock file, so two simultaneous starts cannot both become the first instance:
// the loser waits, then finds the winner's server and hands over.
std::optional<int> SingleInstancePlugin::initialize(Runtime& runtime) {
    m_runtime = &runtime;
    // Held until this function returns, so a waiting start gets its turn only after listen() or
    // the hand-over.
    QLockFile lock(m_lockFile);
    // Zero turns off expiry by age, so a slow start does not lose its lock merely for holding it
    // long.
    lock.setStaleLockTime(0);
    lock.tryLock(kLockTimeoutMs);

    QLocalSocket probe;
    probe.connectToServer(m_serverName);
    if (probe.waitForConnected(kConnectTimeoutMs)) {
        // The arguments include the program name at index 0.
        QJsonObject message{{QStringLiteral("args"), QJsonArray::fromStringList(QCoreApplication::arguments())},
                            {QStringLiteral("cwd"), QDir::currentPath()}};
        probe.write(QJsonDocument(message).toJson(QJsonDocument::Compact));
        probe.flush();
        probe.waitForBytesWritten(kConnectTimeoutMs);
        probe.disconnectFromServer();
        return 0;
    }

    // Nobody answered: whatever socket file is left belongs to a process that died.
    QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    // Limits the socket to the current user; it has to be set before listen() to take effect.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Failing to listen costs only the hand-over from later starts; this process still runs.
    if (!m_server->listen(m_serverName))
        qWarning("korvex: single-instance server not listening: %s", qPrintable(m_server->errorString()));
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstancePlugin::handleNewConnection);
    return std::nullopt;
}

void SingleInstancePlugin::handleNewConnection() {
    // One signal may stand for several waiting connections, so the queue is drained.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // The message is complete when the other side hangs up, which may already have happened.
        auto finish = [this, socket] {
            // finish can be reached both from the signal and from the direct call below; the
            // property keeps the callback to one run per socket.
            if (socket->property("korvexHandled").toBool())
                return;
            socket->setProperty("korvexHandled", true);
            // Unreadable JSON gives an empty document, so the callback still runs, with no
            // arguments and an empty folder.
            const auto doc = QJsonDocument::fromJson(socket->readAll());
            QStringList args;
            for (const auto& v : doc.object().value(QStringLiteral("args")).toArray())
                args << v.toString();
            const QString cwd = doc.object().value(QStringLiteral("cwd")).toString();
            // Deferred because this may be running inside the socket's own disconnected signal.
            socket->deleteLater();
            if (m_callback && m_runtime)
                m_callback(*m_runtime, args, cwd);
        };
        connect(socket, &QLocalSocket::disconnected, this, finish);
        if (socket->state() == QLocalSocket::UnconnectedState)
            finish();
    }
}

void SingleInstancePlugin::release() {
    // Without a server, as in a process that handed over, there is nothing to release.
    if (m_server) {
        m_server->close();
        QLocalServer::removeServer(m_serverName);
    }
}

} // namespace korvex::framework
