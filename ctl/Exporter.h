// The exporter: polls the switch continuously and serves /metrics (Prometheus text format) and
// / (a short page with a link) over HTTP. It only reads from the switch.
#pragma once

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QString>
#include <memory>

#include "GuardedTcpServer.h"
#include "Metrics.h"

namespace sw::ctl {

class CtlSession;

// "127.0.0.1:9183", "[::1]:9183", "0.0.0.0:9183"; false with `error` on anything else.
bool ParseListenAddress(const std::string& text, QHostAddress& address, quint16& port,
                        std::string& error);

class Exporter : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit Exporter(CtlSession& session);
    ~Exporter() override;

    // Starts listening; false with the reason in `error`.
    bool Listen(const QHostAddress& address, quint16 port, std::string& error);
    quint16 Port() const;

    // What a scrape returns now.
    std::string Metrics() const;
    long Scrapes() const { return scrapes_; }
    GuardedTcpServer& Server() { return *server_; }

    // Supplies the link health figures (counts and the last cycle) when the link has them.
    std::function<void(LinkFigures&)> healthSource;

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    CtlSession& session_;
    GuardedTcpServer* server_;
    long scrapes_ = 0;
};

}  // namespace sw::ctl
