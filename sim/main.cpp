// switchsim: the switch controller simulator on a pseudo-terminal.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <iostream>

#include "SimServer.h"
#include "state/ProgramVersion.h"

namespace {

// Written by the signal handler and passed by reference to Run, which watches it; a handler may
// safely write a volatile sig_atomic_t.
volatile std::sig_atomic_t g_stop = 0;
// Write end of the wake pipe. If the pipe could not be made it stays -1, and the handler then only
// sets the flag.
int g_wakeWrite = -1;

void OnSignal(int) {
    g_stop = 1;
    if (g_wakeWrite >= 0) {
        const char c = 1;
        // One byte makes a wait on the read end return. The pipe is non-blocking, so a full pipe
        // makes write fail instead of stalling the handler.
        [[maybe_unused]] ssize_t n = write(g_wakeWrite, &c, 1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::cout << sw::sim::kHelp;
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::cout << sw::VersionText("switchsim");
        return 0;
    }
    std::string error;
    auto options = sw::sim::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "switchsim: " << error << "\n" << sw::sim::kUsage;
        return 2;
    }
    int wake[2] = {-1, -1};
    // If pipe2 fails, wake[0] stays -1 and Run is told there is no wake descriptor.
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) g_wakeWrite = wake[1];
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &sa, nullptr);
    // Writes to a reader that has gone away then fail with an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    sw::sim::SimServer server(*options, std::cout, std::cerr);
    if (!server.Start()) return 1;
    server.Run(g_stop, STDIN_FILENO, wake[0]);
    server.Stop();
    return 0;
}
