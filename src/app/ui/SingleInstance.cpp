/*
 * Finds out at launch whether another instance already serves this user, by connecting to a local
 * socket. If one answers, it gets a short message and the caller is told to end. If none does,
 * this process takes over the path and listens; later messages then arrive through the Qt event
 * loop and call onReopen, which is looked up at that moment and so may be set after the handover.
 */
#include "app/ui/SingleInstance.h"

#include <unistd.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace dovren {

namespace {
constexpr char kReopenMessage[] = "reopen\n";
constexpr int kConnectTimeoutMs = 1000;
}  // namespace

QString SingleInstance::defaultSocketPath() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists()) {
        return runtime + "/dovren.socket";
    }
    return QDir::tempPath() + QString("/dovren-%1.socket").arg(getuid());
}

SingleInstance::SingleInstance(QString socketPath) : socketPath_(std::move(socketPath)) {}

// Defined here because unique_ptr needs the complete QLocalServer to delete it, and the header
// only declares it.
SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOverToRunningInstance() {
    QLocalSocket probe;
    probe.connectToServer(socketPath_);
    if (probe.waitForConnected(kConnectTimeoutMs)) {
        probe.write(kReopenMessage);
        // Blocks until the message is written, since the caller may end before an event loop could
        // send it.
        probe.waitForBytesWritten(kConnectTimeoutMs);
        probe.disconnectFromServer();
        return true;
    }
    // Nobody answers: a socket left by an instance that ended without cleaning up.
    QLocalServer::removeServer(socketPath_);
    server_ = std::make_unique<QLocalServer>();
    // Must come before listen(), which creates the socket with these access rights.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath_)) {
        qWarning("Dovren: cannot listen for later launches: %s",
                 qPrintable(server_->errorString()));
        // Without a listener the application still starts; it just does not hear later launches.
        return false;
    }
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
        while (QLocalSocket* connection = server_->nextPendingConnection()) {
            QObject::connect(connection, &QLocalSocket::readyRead, connection, [this, connection] {
                if (connection->readAll().contains("reopen") && onReopen) {
                    onReopen();
                }
                connection->disconnectFromServer();
            });
            QObject::connect(connection, &QLocalSocket::disconnected, connection,
                             &QObject::deleteLater);
        }
    });
    return false;
}

}  // namespace dovren
