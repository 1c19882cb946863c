/*
 * Provides the simulator's serial line as a pseudo-terminal pair plus a symlink to its client
 * side. `Open` resolves the folder, then `MakeTerminal` opens the pair and `MakeLink` points the
 * link at the client device. `Reopen` closes the pair and makes both again, and `Close` removes
 * the link only while it still points to this object's device.
 */
#include "PtyLink.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace sw::sim {

namespace fs = std::filesystem;

namespace {

// Reads `errno`, so it must be called straight after the failing call.
std::string Why(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Speeds not listed map to 0, which `Baud` reports as unknown.
long SpeedOf(speed_t s) {
    switch (s) {
        case B1200:
            return 1200;
        case B2400:
            return 2400;
        case B4800:
            return 4800;
        case B9600:
            return 9600;
        case B19200:
            return 19200;
        case B38400:
            return 38400;
        case B57600:
            return 57600;
        case B115200:
            return 115200;
        case B230400:
            return 230400;
        default:
            return 0;
    }
}

}  // namespace

bool PtyLink::Open(const std::string& dir, int port, std::string& error) {
    std::error_code ec;
    // `canonical` fails when the folder does not exist and yields an absolute path for the link.
    fs::path folder = fs::canonical(dir, ec);
    if (ec) {
        error = "folder " + dir + ": " + ec.message();
        return false;
    }
    // For example, port 3 gives folder/com3.
    link_ = (folder / ("com" + std::to_string(port))).string();
    if (!MakeTerminal(error)) return false;
    // Clearing `link_` means a later `Close` never touches whatever file sits at that path.
    if (!MakeLink(error)) {
        CloseTerminal();
        link_.clear();
        return false;
    }
    return true;
}

bool PtyLink::MakeTerminal(std::string& error) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) {
        error = Why("posix_openpt");
        return false;
    }
    char name[PATH_MAX];
    // `grantpt` and `unlockpt` must succeed before the client side can be opened; `ptsname_r`
    // gives its path.
    if (grantpt(master_) != 0 || unlockpt(master_) != 0 ||
        ptsname_r(master_, name, sizeof name) != 0) {
        error = Why("pseudo-terminal");
        CloseTerminal();
        return false;
    }
    device_ = name;
    // Holding the client side lets `Baud` and `ReleaseClaim` act on it even while no client has it
    // open.
    slave_ = open(name, O_RDWR | O_NOCTTY);
    if (slave_ < 0) {
        error = Why(name);
        CloseTerminal();
        return false;
    }
    termios t{};
    tcgetattr(slave_, &t);
    // Raw mode turns off echo, line editing and character translation, so binary Modbus bytes pass
    // unchanged.
    cfmakeraw(&t);
    cfsetispeed(&t, B115200);
    cfsetospeed(&t, B115200);
    tcsetattr(slave_, TCSANOW, &t);
    // A non-blocking master lets reads return at once when no bytes are waiting.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Close-on-exec keeps child processes from inheriting either descriptor.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    return true;
}

bool PtyLink::MakeLink(std::string& error) {
    struct stat st {};
    // `lstat` does not follow links; a missing path is allowed and simply created.
    if (lstat(link_.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        error = link_ + " exists and is not a link; not replacing it";
        return false;
    }
    // Made under a temporary name and renamed, so the link never goes missing while replaced.
    const std::string temp = link_ + ".new" + std::to_string(getpid());
    // Removes a leftover temporary link so `symlink` does not fail on it.
    unlink(temp.c_str());
    if (symlink(device_.c_str(), temp.c_str()) != 0) {
        error = Why(temp.c_str());
        return false;
    }
    // `rename` replaces an existing link in one step.
    if (rename(temp.c_str(), link_.c_str()) != 0) {
        error = Why(link_.c_str());
        unlink(temp.c_str());
        return false;
    }
    return true;
}

bool PtyLink::Reopen(std::string& error) {
    CloseTerminal();
    if (!MakeTerminal(error)) return false;
    return MakeLink(error);
}

void PtyLink::CloseTerminal() {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
    slave_ = master_ = -1;
}

void PtyLink::Close() {
    if (!link_.empty()) {
        char target[PATH_MAX];
        ssize_t n = readlink(link_.c_str(), target, sizeof target - 1);
        // `readlink` does not null-terminate, so `n` gives the length; a link now pointing
        // elsewhere is left alone.
        if (n >= 0 && std::string(target, n) == device_) unlink(link_.c_str());
    }
    CloseTerminal();
    link_.clear();
}

void PtyLink::ReleaseClaim() const {
    // TIOCNXCL clears the terminal's exclusive mode.
    if (slave_ >= 0) ioctl(slave_, TIOCNXCL);
}

long PtyLink::Baud() const {
    termios t{};
    if (slave_ < 0 || tcgetattr(slave_, &t) != 0) return 0;
    return SpeedOf(cfgetospeed(&t));
}

}  // namespace sw::sim
