// The exporter as it is run: switchctl exporter polling the simulated switch, scraped by a real
// Prometheus server (started here on the loopback address with its own configuration and
// storage) and checked by promtool; and the HTTP edge: bad requests are answered or dropped
// while the poll cycle goes on.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "CtlRun.h"
#include "files/TempDir.h"
#include "support/QtApp.h"
#include "support/SimProcess.h"

namespace sw::test {

namespace {

quint16 FreePort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

struct HttpReply {
    bool answered = false;  // a status line came back
    int status = 0;
    std::string headers, body;
    bool closed = false;  // the server closed the connection
};

// Sends `request` as it stands and reads until the server closes or a whole answer is in.
HttpReply Send(quint16 port, const QByteArray& request, int timeoutMs = 5000) {
    // If no connection is made within 3 s, r is returned as it was built, with answered and closed
    // both false.
    HttpReply r;
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    if (!s.waitForConnected(3000)) return r;
    // An empty request sends nothing, so the loop below only waits for the server to speak or hang
    // up.
    if (!request.isEmpty()) {
        s.write(request);
        s.waitForBytesWritten(3000);
    }
    QByteArray in;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        // Closed is set only once the socket is down and nothing is left buffered, so bytes that
        // came in just before the close are still read.
        if (s.state() != QAbstractSocket::ConnectedState && s.bytesAvailable() == 0) {
            r.closed = true;
            break;
        }
        // The short wait keeps the deadline check running about every 100 ms even when nothing
        // arrives.
        s.waitForReadyRead(100);
        in += s.readAll();
        const int end = in.indexOf("\r\n\r\n");
        if (end >= 0) {
            const QByteArray head = in.left(end);
            // The head is lowercased only for the search; offsets are unchanged, and 15 is the
            // length of "content-length:". For "Content-Length: 42\r\n" the text after the colon
            // is " 42\r\n…", cut at '\r' and trimmed to 42. Without the header the length is 0, so
            // the loop ends once the header block is in and the body holds only what had arrived
            // by then.
            const int lengthAt = head.toLower().indexOf("content-length:");
            const int length =
                lengthAt >= 0 ? head.mid(lengthAt + 15).split('\r').first().trimmed().toInt() : 0;
            // end + 4 skips the blank line, so this is true once the whole body counted by
            // Content-Length has arrived.
            if (in.size() >= end + 4 + length) break;
        }
    }
    const int end = in.indexOf("\r\n\r\n");
    // The status is taken from fixed offsets 9 to 11 of a line like "HTTP/1.1 404 Not Found",
    // which gives 404.
    if (in.startsWith("HTTP/1.") && end > 0) {
        r.answered = true;
        r.status = in.mid(9, 3).toInt();
        r.headers = in.left(end).toStdString();
        r.body = in.mid(end + 4).toStdString();
    }
    return r;
}

HttpReply Get(quint16 port, const std::string& path) {
    // Connection: close asks the server to hang up after the reply, so Send can also stop on the
    // close.
    return Send(port, QByteArray::fromStdString("GET " + path +
                                                " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: "
                                                "close\r\n\r\n"));
}

// The value of a sample line "name{labels} value" of the exposition; -1 when absent.
double Sample(const std::string& text, const std::string& series) {
    // The leading newline and the trailing space match only a whole sample line for exactly this
    // series, not a longer name sharing the prefix. A series on the very first line of text is
    // therefore not found.
    const size_t at = text.find("\n" + series + " ");
    if (at == std::string::npos) return -1;
    // at points at the newline, so skipping the series and two more characters lands on the value.
    // std::stod stops at the newline that follows.
    return std::stod(text.substr(at + series.size() + 2));
}

class ExporterSim : public ::testing::Test {
protected:
    // A fatal assertion here skips the test body. The exporter runs in the simulator's folder, and
    // SetUp waits up to 15 s until /metrics reports that folder's com1 device as up.
    void SetUp() override {
        EnsureQApplication();
        sim = std::make_unique<SimProcess>();
        ASSERT_TRUE(sim->Ready()) << sim->Error();
        port = FreePort();
        exporter.setWorkingDirectory(QString::fromStdString(sim->folder()));
        // Merged channels let one readAll in a failure message show both stdout and stderr.
        exporter.setProcessChannelMode(QProcess::MergedChannels);
        exporter.start(SWITCHCTL_PATH,
                       {"--port", "1", "exporter", "--listen", QString("127.0.0.1:%1").arg(port)});
        ASSERT_TRUE(exporter.waitForStarted(5000));
        ASSERT_TRUE(WaitFor(
            [&] {
                // Until the exporter listens, Get returns an empty body and Sample gives -1, so
                // polling goes on.
                return Sample(Get(port, "/metrics").body,
                              "switch_up{device=\"" + sim->folder() + "/com1\"}") == 1;
            },
            15000))
            << exporter.readAll().toStdString();
    }
    // Every test of the fixture thus also checks that the exporter stops within 5 s on terminate,
    // with a normal exit and code 0.
    void TearDown() override {
        exporter.terminate();
        EXPECT_TRUE(exporter.waitForFinished(5000));
        EXPECT_EQ(exporter.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(exporter.exitCode(), 0) << exporter.readAll().toStdString();
    }
    template <typename Done>
    static bool WaitFor(Done done, int timeoutMs) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            if (done()) return true;
            QThread::msleep(100);
        }
        return done();
    }
    // Gives -1 when the counter is missing or the exporter does not answer.
    double Cycles() { return Sample(Get(port, "/metrics").body, "switch_poll_cycles_total"); }

    std::unique_ptr<SimProcess> sim;
    quint16 port = 0;
    QProcess exporter;
};

// Prometheus's HTTP API: the vector of a query, as label set -> value.
std::map<std::string, double> Query(quint16 promPort, const std::string& query) {
    // Percent-encoding carries braces, quotes and spaces of queries such as up{job="switch"}
    // safely in the URL.
    const QByteArray q = QUrl::toPercentEncoding(QString::fromStdString(query));
    const HttpReply r = Get(promPort, "/api/v1/query?query=" + q.toStdString());
    std::map<std::string, double> out;
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object();
    // Entries are keyed by the port label alone, so every series without one lands under the key
    // "". A body that is not JSON gives an empty map, which the waiting loops simply retry.
    for (const auto& v : o["data"].toObject()["result"].toArray()) {
        const QJsonObject m = v.toObject()["metric"].toObject();
        // Each value is a [timestamp, "string"] pair, so element 1 is read as a string and then
        // converted.
        out[m["port"].toString().toStdString()] =
            v.toObject()["value"].toArray()[1].toString().toDouble();
    }
    return out;
}

}  // namespace

TEST_F(ExporterSim, APrometheusServerScrapesItAndPromtoolAcceptsTheExposition) {
    const std::string exposition = Get(port, "/metrics").body;
    // The five ports' link state, a counter per MIB counter and port, the link's own figures.
    for (int p = 1; p <= 5; ++p)
        EXPECT_NE(exposition.find("switch_port_link_up{port=\"" + std::to_string(p) + "\"}"),
                  std::string::npos);
    EXPECT_NE(exposition.find("# TYPE switch_port_mib_total counter"), std::string::npos);
    EXPECT_NE(exposition.find("switch_port_mib_total{port=\"3\",counter=\"RxCRCError\"}"),
              std::string::npos);
    EXPECT_NE(exposition.find("unit_name=\"WORKSHOP SWITCH\""), std::string::npos);

    const QString promtool = QStandardPaths::findExecutable("promtool");
    const QString prometheus = QStandardPaths::findExecutable("prometheus");
    ASSERT_FALSE(promtool.isEmpty()) << "promtool (package prometheus) is not installed";
    ASSERT_FALSE(prometheus.isEmpty()) << "prometheus is not installed";
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    // promtool check metrics reads the exposition from stdin; closing the write channel gives it
    // end of input.
    check.start(promtool, {"check", "metrics"});
    check.write(QByteArray::fromStdString(exposition));
    check.closeWriteChannel();
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAll().toStdString();

    TempDir dir;
    const quint16 promPort = FreePort();
    // The temporary stream is flushed and closed at the end of this statement, before Prometheus
    // starts reading its configuration; it scrapes the exporter every second.
    std::ofstream(dir.File("prometheus.yml"))
        << "global:\n  scrape_interval: 1s\n  evaluation_interval: 1s\n"
           "scrape_configs:\n  - job_name: switch\n    static_configs:\n"
           "      - targets: ['127.0.0.1:"
        << port << "']\n";
    QProcess prom;
    prom.setProcessChannelMode(QProcess::MergedChannels);
    prom.start(prometheus, {"--config.file=" + QString::fromStdString(dir.File("prometheus.yml")),
                            "--storage.tsdb.path=" + QString::fromStdString(dir.File("data")),
                            QString("--web.listen-address=127.0.0.1:%1").arg(promPort)});
    ASSERT_TRUE(prom.waitForStarted(10000));
    // Stopped however the test ends.
    struct Stop {
        QProcess& p;
        ~Stop() {
            p.terminate();
            if (!p.waitForFinished(15000)) p.kill();
        }
    } stop{prom};
    // Get gives status 0 while Prometheus is not yet listening, so the loop keeps polling.
    const bool ready = WaitFor([&] { return Get(promPort, "/-/ready").status == 200; }, 60000);
    EXPECT_TRUE(ready) << prom.readAll().toStdString();
    if (ready) {
        std::map<std::string, double> links;
        // The assignment inside the lambda keeps the last result, so the checks below see it even
        // after a timeout.
        WaitFor([&] { return (links = Query(promPort, "switch_port_link_up")).size() == 5; },
                30000);
        ASSERT_EQ(links.size(), 5u);
        EXPECT_EQ(links["1"], 1);
        EXPECT_EQ(links["4"], 1);
        EXPECT_EQ(links["5"], 0);  // the simulated port 5 has no link
        // Port 3 runs at 100 Mbit/s half duplex, port 4 at 10 Mbit/s.
        const auto speeds = Query(promPort, "switch_port_speed_bytes_per_second");
        // Link speed divided by 8: 100e6 / 8 = 12.5e6 and 10e6 / 8 = 1.25e6 bytes per second.
        EXPECT_EQ(speeds.at("3"), 12.5e6);
        EXPECT_EQ(speeds.at("4"), 1.25e6);
        EXPECT_EQ(Query(promPort, "switch_port_full_duplex").at("3"), 0);

        const std::string counter =
            "switch_port_mib_total{port=\"1\",counter=\"RxLoPriorityByte\"}";
        std::map<std::string, double> first, later;
        // first is taken once; later is queried again until the counter has grown, showing that
        // polling and scraping both go on.
        ASSERT_TRUE(WaitFor([&] { return !(first = Query(promPort, counter)).empty(); }, 30000));
        EXPECT_TRUE(WaitFor(
            [&] {
                later = Query(promPort, counter);
                return !later.empty() && later["1"] > first["1"];
            },
            30000))
            << first["1"] << " did not grow";
        // The job has one target and up carries no port label, so the single entry sits under the
        // key "".
        const auto up = Query(promPort, "up{job=\"switch\"}");
        EXPECT_EQ(up.size(), 1u);
    }
}

// Bad requests: each is answered with an error or dropped, the exporter keeps serving, and the
// poll cycle goes on meanwhile (a client that sends nothing holds no one up).
TEST_F(ExporterSim, BadRequestsAreAnsweredOrDroppedAndThePollCycleGoesOn) {
    // The baseline rate is measured with no other clients: for example, 10 cycles over 2.0 s gives
    // 5 per second.
    QElapsedTimer quiet;
    const double c0 = Cycles();
    quiet.start();
    QThread::msleep(2000);
    const double quietRate = (Cycles() - c0) / (quiet.elapsed() / 1000.0);
    ASSERT_GT(quietRate, 0);

    // A client that connects and sends nothing, held open through the table.
    QTcpSocket silent;
    // The socket stays open and silent through every case and is only checked at the end.
    silent.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(silent.waitForConnected(3000));
    const double c1 = Cycles();
    QElapsedTimer during;
    during.start();

    struct Case {
        const char* name;
        QByteArray request;
        // A non-zero status must be answered with exactly that code.
        int status;  // 0: dropped or answered 4xx, either is right
    } cases[] = {
        {"POST /metrics", "POST /metrics HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc", 405},
        {"PUT /", "PUT / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", 405},
        {"HEAD /metrics", "HEAD /metrics HTTP/1.1\r\nHost: x\r\n\r\n", 405},
        {"unknown path", "GET /admin HTTP/1.1\r\nHost: x\r\n\r\n", 404},
        {"path with query", "GET /metrics?x=1 HTTP/1.1\r\nHost: x\r\n\r\n", 200},
        {"page", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", 200},
        {"long path", "GET /" + QByteArray(100000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", 0},
        {"huge header", "GET /metrics HTTP/1.1\r\nX-Big: " + QByteArray(200000, 'b') + "\r\n\r\n",
         0},
        {"huge body",
         "POST /metrics HTTP/1.1\r\nHost: x\r\nContent-Length: 50000000\r\n\r\n" +
             QByteArray(300000, 'c'),
         0},
        {"garbage",
         QByteArray::fromHex("00ff01") + "garbage\r\n\r\n" + QByteArray::fromHex("160301"), 0},
        {"not HTTP", "HELLO\r\n\r\n", 0},
        {"TLS hello", QByteArray::fromHex("1603010200010001fc0303"), 0},
    };
    for (const auto& c : cases) {
        // 12 s per case, longer than Send's default, leaves time for a slow answer or drop on the
        // large requests.
        const HttpReply r = Send(port, c.request, 12000);
        if (c.status != 0) {
            EXPECT_TRUE(r.answered) << c.name;
            EXPECT_EQ(r.status, c.status) << c.name << ": " << r.headers;
        } else {
            // Either a close or a 4xx answer passes; a 2xx or 5xx reply fails.
            EXPECT_TRUE(r.closed || (r.answered && r.status >= 400 && r.status < 500))
                << c.name << ": " << r.status << " " << r.headers;
        }
    }
    const HttpReply page = Get(port, "/");
    EXPECT_NE(page.body.find("href=\"/metrics\""), std::string::npos);
    // DELETE is not in the table; its reply must name GET in an Allow header.
    const HttpReply wrong = Send(port, "DELETE /metrics HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_NE(wrong.headers.find("Allow: GET"), std::string::npos) << wrong.headers;

    // The silent client is dropped after the time a request may take.
    EXPECT_TRUE(WaitFor(
        [&] {
            // Waiting drives the socket, so a close by the server shows up in its state.
            silent.waitForReadyRead(50);
            return silent.state() != QAbstractSocket::ConnectedState;
        },
        15000));

    // The rate covers the whole table and the wait for the silent client. It must stay above half
    // the baseline: with 5 per second quiet, more than 2.5 per second.
    const double duringRate = (Cycles() - c1) / (during.elapsed() / 1000.0);
    EXPECT_GT(duringRate, 0.5 * quietRate)
        << "quiet " << quietRate << "/s, during " << duringRate << "/s";
    // After all the bad input the device is still reported up.
    EXPECT_EQ(
        Sample(Get(port, "/metrics").body, "switch_up{device=\"" + sim->folder() + "/com1\"}"), 1);
}

// While the switch is silent the exporter says so, and the switch's figures are absent rather
// than stale; they come back with the switch.
TEST_F(ExporterSim, ASilentSwitchIsDownWithoutStaleFigures) {
    // The simulator acknowledges with a fixed reply, which is checked before waiting up to 15 s
    // for switch_up to drop to 0.
    ASSERT_EQ(sim->Command("silent on"), "OK silent on");
    const std::string up = "switch_up{device=\"" + sim->folder() + "/com1\"}";
    std::string text;
    ASSERT_TRUE(WaitFor([&] { return Sample(text = Get(port, "/metrics").body, up) == 0; }, 15000));
    // The switch's series must be absent, not present with zero or old values.
    EXPECT_EQ(text.find("switch_port_mib_total"), std::string::npos);
    EXPECT_EQ(text.find("switch_port_link_up"), std::string::npos);
    EXPECT_EQ(text.find("switch_info"), std::string::npos);
    // At least one offline transition must have been counted.
    EXPECT_GE(Sample(text, "switch_offline_total"), 1);
    ASSERT_EQ(sim->Command("silent off"), "OK silent off");
    EXPECT_TRUE(WaitFor([&] { return Sample(text = Get(port, "/metrics").body, up) == 1; }, 20000));
    EXPECT_NE(text.find("switch_port_link_up{port=\"1\"} 1"), std::string::npos);
}

TEST(ExporterListen, AnAddressInUseOrMalformedIsRefused) {
    sw::test::SimProcess sim;
    ASSERT_TRUE(sim.Ready()) << sim.Error();
    QTcpServer taken;
    // taken keeps the port bound for the whole test, so the exporter's own bind on it fails.
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    const std::string busy = "127.0.0.1:" + std::to_string(taken.serverPort());
    CtlResult r = RunCtl({"--port", "1", "exporter", "--listen", busy}, sim.folder());
    EXPECT_EQ(r.status, 9) << r.err;
    EXPECT_NE(r.err.find("cannot listen on 127.0.0.1:"), std::string::npos) << r.err;
    // Each of these lacks a part or is out of range: no port, an empty port, a port above 65535, a
    // host name, or no host. Each must exit with status 2 and name the --listen option in its
    // error.
    for (const char* bad : {"localhost", "127.0.0.1:", "127.0.0.1:99999", "nowhere:80", ":80"}) {
        r = RunCtl({"--port", "1", "exporter", "--listen", bad}, sim.folder());
        EXPECT_EQ(r.status, 2) << bad << ": " << r.err;
        EXPECT_NE(r.err.find("--listen"), std::string::npos) << r.err;
    }
}

}  // namespace sw::test
