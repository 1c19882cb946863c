/*
 * Turns a failed open of a serial device into one phrase by checking, in order: an empty path, a
 * path that does not resolve, missing read or write access, and finally the port's own failure
 * code.
 */
#include "PortFailure.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/SerialPort.h"

namespace sw::ctl {

std::string PortFailureReason(const std::string& path, int code) {
    if (path.empty()) return "no such port number (1 to 99)";
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        // errno is saved first, because the lstat call below may overwrite it.
        const int e = errno;
        struct stat link {};
        // A link that exists while its target does not is told apart from a path that is simply
        // missing.
        if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            return "the link points to a device that is not there";
        return std::strerror(e);
    }
    if (access(path.c_str(), R_OK | W_OK) != 0) {
        std::string reason = std::strerror(errno);
        if (const group* g = getgrgid(st.st_gid))
            reason += std::string(" (the device belongs to group ") + g->gr_name +
                      ": sudo usermod -aG " + g->gr_name + " $USER, then log in again)";
        return reason;
    }
    switch (code) {
        case PortError::AlreadyOpen:
            return "the device is in use by another program";
        case PortError::InvalidPort:
            return "not a serial device";
        default:
            return "the device cannot be opened (error " + std::to_string(code) + ")";
    }
}

}  // namespace sw::ctl
