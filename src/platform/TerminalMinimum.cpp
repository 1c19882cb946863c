/*
 * Keeps a copy of the device's terminal settings so that changing the read minimum costs one
 * write: Set loads the copy through Load when it has none, edits VMIN and VTIME in it and writes
 * it back. Linux uses the kernel's ioctls directly, other Unix systems tcgetattr and tcsetattr,
 * and elsewhere both methods report failure.
 */
#include "platform/TerminalMinimum.h"

#include <cstring>

#if defined(__linux__)
// The kernel's own settings structure, read and written as the kernel keeps it.
#include <asm/termbits.h>
#include <sys/ioctl.h>
using Settings = struct termios;
#define SW_GET_SETTINGS(fd, s) ::ioctl(fd, TCGETS, s)
#define SW_SET_SETTINGS(fd, s) ::ioctl(fd, TCSETS, s)
#elif defined(__unix__) || defined(__APPLE__)
#include <termios.h>
using Settings = struct termios;
#define SW_GET_SETTINGS(fd, s) ::tcgetattr(fd, s)
#define SW_SET_SETTINGS(fd, s) ::tcsetattr(fd, TCSANOW, s)
#endif

namespace sw {

#ifdef SW_GET_SETTINGS

bool TerminalMinimum::Load(int fd) {
    // The copy lives in a fixed byte buffer, so the platform's structure must not be larger.
    static_assert(sizeof(Settings) <= kSettingsBytes, "the terminal settings must fit");
    Settings s{};
    loaded_ = SW_GET_SETTINGS(fd, &s) == 0;
    if (loaded_) std::memcpy(settings_, &s, sizeof s);
    return loaded_;
}

bool TerminalMinimum::Set(int fd, int minimum) {
    if (!loaded_ && !Load(fd)) return false;
    Settings s;
    std::memcpy(&s, settings_, sizeof s);
    const auto wanted = static_cast<cc_t>(minimum);
    if (s.c_cc[VMIN] == wanted && s.c_cc[VTIME] == 0) return true;
    s.c_cc[VMIN] = wanted;
    s.c_cc[VTIME] = 0;
    if (SW_SET_SETTINGS(fd, &s) != 0) {
        loaded_ = false;  // read again next time: the device may have kept something else
        return false;
    }
    // The copy is updated only after the device accepted the write.
    std::memcpy(settings_, &s, sizeof s);
    return true;
}

#else

bool TerminalMinimum::Load(int) { return false; }
bool TerminalMinimum::Set(int, int) { return false; }

#endif

}  // namespace sw
