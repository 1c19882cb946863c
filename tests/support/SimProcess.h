// Runs switchsim for a test: in a fresh temporary folder (or a given one), which is also its
// current folder so relative paths in the arguments land there, with extra arguments,
// waits until it is ready and talks to it over its standard input. Plain POSIX, so it needs no
// Qt event loop; every wait has a time limit. The simulator is stopped when this goes away (and
// also if the test program dies, through the parent-death signal).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef SWITCHSIM_PATH
#error "SWITCHSIM_PATH must name the switchsim program"
#endif

namespace sw::test {

class SimProcess {
public:
    // `folder` empty: a new temporary folder, removed afterwards; otherwise that folder is used
    // and kept.
    explicit SimProcess(std::vector<std::string> args = {}, int port = 1, std::string folder = {})
        : port_(port) {
        if (folder.empty()) {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "switchsim-XXXXXX").string();
            if (!mkdtemp(pattern.data())) {
                error_ = std::string("mkdtemp: ") + std::strerror(errno);
                return;
            }
            folder_ = pattern;
            ownFolder_ = true;
        } else {
            folder_ =
                std::filesystem::absolute(folder).string();  // it also becomes the current folder
        }
        Launch(std::move(args));
    }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    ~SimProcess() {
        Stop();
        if (ownFolder_) {
            std::error_code ec;
            std::filesystem::remove_all(folder_, ec);
        }
    }

    // True once the simulator has printed READY; otherwise Error() says why not.
    bool Ready() const { return ready_; }
    const std::string& Error() const { return error_; }
    const std::string& devicePath() const { return device_; }
    const std::string& linkPath() const { return link_; }
    const std::string& folder() const { return folder_; }
    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    // Every line the simulator printed so far.
    const std::vector<std::string>& Output() const { return lines_; }

    // Sends one command line and returns the simulator's "OK ..." or "ERR ..." answer (empty
    // after `timeoutMs` without one).
    std::string Command(const std::string& line, int timeoutMs = 5000) {
        if (!ready_) return {};
        const std::string text = line + "\n";
        if (send(input_, text.data(), text.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(text.size()))
            return {};
        const size_t from = lines_.size();
        std::string answer = WaitForLine(
            [](const std::string& l) { return l.rfind("OK", 0) == 0 || l.rfind("ERR", 0) == 0; },
            timeoutMs, from);
        if (answer.rfind("OK reopen ", 0) == 0) device_ = answer.substr(10);
        return answer;
    }

    // Holding registers 0 to 300 as the switch holds them now (empty on failure).
    std::vector<int> Registers() {
        const size_t from = lines_.size();
        if (Command("dump").rfind("OK", 0) != 0) return {};
        for (size_t i = from; i < lines_.size(); ++i) {
            if (lines_[i].rfind("REGS ", 0) != 0) continue;
            std::istringstream in(lines_[i].substr(5));
            std::vector<int> regs;
            for (int v; in >> v;) regs.push_back(v);
            return regs;
        }
        return {};
    }

    // Waits for a printed line starting with `prefix` (also one already printed since line
    // `from`); returns it, or an empty string after `timeoutMs`.
    std::string WaitFor(const std::string& prefix, int timeoutMs = 5000, size_t from = 0) {
        return WaitForLine([&](const std::string& l) { return l.rfind(prefix, 0) == 0; }, timeoutMs,
                           from);
    }

    // Stops the simulator (SIGTERM, then SIGKILL after two seconds); returns its exit status
    // as waitpid reports it, or -1 when it was not running.
    int Stop() {
        if (pid_ <= 0) return -1;
        kill(pid_, SIGTERM);
        int status = -1;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = -1;
        if (input_ >= 0) close(input_);
        if (output_ >= 0) close(output_);
        input_ = output_ = -1;
        ready_ = false;
        return status;
    }

private:
    void Launch(std::vector<std::string> args) {
        std::vector<std::string> argv = {SWITCHSIM_PATH, "--dir", folder_, "--port",
                                         std::to_string(port_)};
        for (auto& a : args) argv.push_back(std::move(a));
        std::vector<char*> cargv;
        for (auto& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);

        int in[2], out[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0 ||
            pipe2(out, O_CLOEXEC) != 0) {
            error_ = std::string("pipes: ") + std::strerror(errno);
            return;
        }
        const pid_t parent = getpid();
        const char* folderPath = folder_.c_str();
        pid_ = fork();
        if (pid_ < 0) {
            error_ = std::string("fork: ") + std::strerror(errno);
            return;
        }
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(127);
            if (chdir(folderPath) != 0) _exit(127);
            dup2(in[1], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            execv(cargv[0], cargv.data());
            _exit(127);
        }
        close(in[1]);
        close(out[1]);
        input_ = in[0];
        output_ = out[0];
        if (WaitFor("READY", 10000).empty()) {
            error_ = "switchsim did not get ready; it printed:";
            for (const auto& l : lines_) error_ += "\n  " + l;
            return;
        }
        for (const auto& l : lines_) {
            if (l.rfind("DEVICE ", 0) == 0) device_ = l.substr(7);
            if (l.rfind("LINK ", 0) == 0) link_ = l.substr(5);
        }
        ready_ = true;
    }

    template <typename Match>
    std::string WaitForLine(Match match, int timeoutMs, size_t from) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (size_t seen = from;;) {
            for (; seen < lines_.size(); ++seen)
                if (match(lines_[seen])) return lines_[seen];
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || output_ < 0) return {};
            pollfd p{output_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char buf[4096];
            const ssize_t n = read(output_, buf, sizeof buf);
            if (n <= 0) {
                close(output_);
                output_ = -1;
                continue;
            }
            partial_.append(buf, static_cast<size_t>(n));
            for (size_t eol; (eol = partial_.find('\n')) != std::string::npos;) {
                lines_.push_back(partial_.substr(0, eol));
                partial_.erase(0, eol + 1);
            }
        }
    }

    int port_ = 1;
    std::string folder_;
    bool ownFolder_ = false;
    pid_t pid_ = -1;
    int input_ = -1, output_ = -1;
    bool ready_ = false;
    std::string error_;
    std::string device_, link_;
    std::string partial_;
    std::vector<std::string> lines_;
};

}  // namespace sw::test
