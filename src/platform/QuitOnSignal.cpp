/*
 * Turns SIGTERM, SIGINT and SIGHUP into a quit of the Qt event loop: the handler only writes one
 * byte into one end of a socket pair, and a notifier on the other end reads it inside the loop and
 * exits there.
 */
#include "platform/QuitOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace sw {

namespace {
int g_fds[2] = {-1, -1};

void OnSignal(int) {
    char c = 1;
    ssize_t r = ::write(g_fds[0], &c, 1);
    (void)r;
}
}  // namespace

void QuitOnTerminationSignals() {
    // Runs only once; when the socket pair cannot be made, no handler is installed.
    if (g_fds[0] != -1 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_fds) != 0) return;
    auto* notifier =
        new QSocketNotifier(g_fds[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char c;
        ssize_t r = ::read(g_fds[1], &c, 1);
        (void)r;
        QCoreApplication::exit(0);  // no closing of windows: nothing to ask
    });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &sa, nullptr);
}

}  // namespace sw
