// exporter: poll for ever and serve the figures to Prometheus.
#include <QCoreApplication>

#include "Commands.h"
#include "CtlOptions.h"
#include "ExitCodes.h"
#include "Exporter.h"
#include "platform/QuitOnSignal.h"
#include "traffic/LinkHealth.h"

namespace sw::ctl {

int RunExporter(const CommandContext& c) {
    QHostAddress address;
    quint16 port = 0;
    std::string error;
    if (!ParseListenAddress(c.options.listen, address, port, error))
        return Fail(c, kExitUsage, error);

    CtlSession session(c.workFolder);
    if (!session.Open(c.options, error)) return Fail(c, kExitPort, error);
    Exporter exporter(session);
    if (!exporter.Listen(address, port, error)) return Fail(c, kExitListen, error);
    // The link's health, counted from every message it sends and takes.
    LinkHealth health;
    session.Comms().SetObserver([&health](const LinkMessage& m) { health.Observe(m); });
    exporter.healthSource = [&health](LinkFigures& f) {
        const LinkHealthCounts& h = health.Counts();
        f.healthKnown = true;
        f.requests = h.requests;
        f.replies = h.replies;
        f.timeouts = h.timeouts;
        f.crcErrors = h.crcErrors;
        f.exceptions = h.exceptions;
        f.otherErrors = h.otherErrors;
        if (h.lastCycle) f.lastCycleSeconds = h.lastCycle->count() / 1000.0;
    };
    session.StartPolling();
    c.out << "polling the switch on " << session.DevicePath() << ", serving http://"
          << c.options.listen << "/metrics" << std::endl;
    // SIGTERM (systemd's stop) and SIGINT end the loop; the port is closed on the way out.
    QuitOnTerminationSignals();
    QCoreApplication::exec();
    return kExitOk;
}

}  // namespace sw::ctl
