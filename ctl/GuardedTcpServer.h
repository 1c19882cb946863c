// The exporter's listening socket, with limits that keep bad clients from costing the poll
// cycle anything: at most kMaxConnections at once; a connection must finish a request within
// kRequestSeconds of connecting or of its previous answer; a request (headers and body) may not
// exceed kMaxRequestBytes. Offending connections are dropped.
#pragma once

#include <QTcpServer>
#include <QTcpSocket>

namespace sw::ctl {

class GuardedTcpServer : public QTcpServer {
    Q_OBJECT
public:
    static constexpr int kMaxConnections = 32;
    static constexpr int kRequestSeconds = 10;
    static constexpr qint64 kMaxRequestBytes = 16 * 1024;

    using QTcpServer::QTcpServer;
    int OpenConnections() const { return open_; }
    long Dropped() const { return dropped_; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    int open_ = 0;
    long dropped_ = 0;
    friend class GuardedSocket;
};

// A socket that counts what arrives since its last answer and drops itself past the limits.
class GuardedSocket : public QTcpSocket {
    Q_OBJECT
public:
    explicit GuardedSocket(GuardedTcpServer& server);
    ~GuardedSocket() override;

private:
    void Received();
    void Drop();
    GuardedTcpServer& server_;
    qint64 sinceAnswer_ = 0;
    bool dropping_ = false;
};

}  // namespace sw::ctl
