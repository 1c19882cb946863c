/*
 * Serves the switch's figures over HTTP for Prometheus and parses the address to listen on.
 * ParseListenAddress turns ADDRESS:PORT text into a QHostAddress and a port. Listen starts the
 * GuardedTcpServer and only then binds this HTTP server to it. handleRequest answers / with a
 * short page and GET /metrics with Metrics(), built from the session's state and link figures at
 * the moment of the scrape.
 */
#include "Exporter.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QUrl>

#include "CtlSession.h"

namespace sw::ctl {

namespace {

using Status = QHttpServerResponder::StatusCode;

const char kIndexPage[] =
    "<!DOCTYPE html>\n<html><head><title>switchctl exporter</title></head>\n"
    "<body><h1>5183-ET Managed Switch exporter</h1>\n"
    "<p><a href=\"/metrics\">Metrics</a></p></body></html>\n";

}  // namespace

// Splits at the last colon, so an IPv6 address keeps its own colons: "[::1]:9183" gives host "::1"
// once the brackets are removed, and port 9183. The port is checked before the address, so with
// both wrong the error names the port; port is set only on success.
bool ParseListenAddress(const std::string& text, QHostAddress& address, quint16& port,
                        std::string& error) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) {
        error = "--listen: \"" + text + "\" is not ADDRESS:PORT";
        return false;
    }
    std::string host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    const std::string digits = text.substr(colon + 1);
    // At most five digits keeps stoul from overflowing; the range check then refuses 0 and values
    // such as 70000.
    bool ok = digits.size() <= 5 && digits.find_first_not_of("0123456789") == std::string::npos;
    const unsigned long n = ok ? std::stoul(digits) : 0;
    if (!ok || n < 1 || n > 65535) {
        error = "--listen: \"" + digits + "\" is not a port 1 to 65535";
        return false;
    }
    if (!address.setAddress(QString::fromStdString(host))) {
        error = "--listen: \"" + host + "\" is not an IP address";
        return false;
    }
    port = static_cast<quint16>(n);
    return true;
}

Exporter::Exporter(CtlSession& session) : session_(session), server_(new GuardedTcpServer(this)) {}

Exporter::~Exporter() = default;

bool Exporter::Listen(const QHostAddress& address, quint16 port, std::string& error) {
    if (!server_->listen(address, port)) {
        error = "cannot listen on " + address.toString().toStdString() + ":" +
                std::to_string(port) + ": " + server_->errorString().toStdString();
        return false;
    }
    bind(server_);
    return true;
}

quint16 Exporter::Port() const { return server_->serverPort(); }

// The session's own figures are filled first; healthSource, when set, may then add to or overwrite
// them before the text is rendered.
std::string Exporter::Metrics() const {
    LinkFigures link;
    link.device = session_.DevicePath();
    link.online = session_.Online();
    link.cycles = session_.Cycles();
    link.offlines = session_.OfflineCount();
    if (healthSource) healthSource(link);
    return MetricsText(session_.State(), link);
}

bool Exporter::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    const QString path = request.url().path();
    QHttpServerResponder responder = makeResponder(request, socket);
    // The path is checked before the method, so any method on an unknown path gets 404 and only /
    // and /metrics can answer 405.
    if (path != "/metrics" && path != "/") {
        responder.write(QByteArray("not found\n"), QByteArray("text/plain"), Status::NotFound);
        return true;
    }
    if (request.method() != QHttpServerRequest::Method::Get) {
        responder.write(QByteArray("only GET\n"),
                        {{"Content-Type", "text/plain"}, {"Allow", "GET"}},
                        Status::MethodNotAllowed);
        return true;
    }
    if (path == "/") {
        responder.write(QByteArray(kIndexPage), QByteArray("text/html; charset=utf-8"));
        return true;
    }
    // Counted only for a GET of /metrics, not for the index page or refused requests.
    ++scrapes_;
    responder.write(QByteArray::fromStdString(Metrics()), QByteArray(kMetricsContentType));
    return true;
}

void Exporter::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    makeResponder(request, socket).write(Status::NotFound);
}

}  // namespace sw::ctl
