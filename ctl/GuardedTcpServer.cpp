#include "GuardedTcpServer.h"

#include <QTimer>

namespace sw::ctl {

void GuardedTcpServer::incomingConnection(qintptr descriptor) {
    auto* socket = new GuardedSocket(*this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    if (open_ > kMaxConnections) {
        ++dropped_;
        socket->abort();
        socket->deleteLater();
        return;
    }
    addPendingConnection(socket);
}

GuardedSocket::GuardedSocket(GuardedTcpServer& server) : QTcpSocket(&server), server_(server) {
    ++server_.open_;
    auto* deadline = new QTimer(this);
    deadline->setSingleShot(true);
    deadline->setInterval(GuardedTcpServer::kRequestSeconds * 1000);
    connect(deadline, &QTimer::timeout, this, &GuardedSocket::Drop);
    // An answer written restarts the time a request may take, and its byte count.
    connect(this, &QTcpSocket::bytesWritten, this, [this, deadline] {
        sinceAnswer_ = 0;
        deadline->start();
    });
    connect(this, &QTcpSocket::readyRead, this, &GuardedSocket::Received);
    connect(this, &QTcpSocket::disconnected, this, [this] { deleteLater(); });
    deadline->start();
}

GuardedSocket::~GuardedSocket() { --server_.open_; }

// Connected before the HTTP server's own reader, which takes everything each time: what is
// waiting now is what has arrived since.
void GuardedSocket::Received() {
    sinceAnswer_ += bytesAvailable();
    if (sinceAnswer_ > GuardedTcpServer::kMaxRequestBytes && !dropping_) {
        dropping_ = true;
        Drop();
    }
}

void GuardedSocket::Drop() {
    ++server_.dropped_;
    abort();
    deleteLater();
}

}  // namespace sw::ctl
