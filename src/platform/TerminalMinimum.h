// The terminal's read minimum (VMIN) of a serial device, set with one system call. The C
// library's tcsetattr reads the settings before and after writing them, three calls each time;
// the receive threshold changes a few times for every message, so the settings are read once,
// after the line settings change, and from then on only the minimum is written.
#pragma once

#include <cstddef>

namespace sw {

class TerminalMinimum {
public:
    // Forgets the settings read: the line settings changed.
    void Forget() { loaded_ = false; }
    // Sets the minimum (with no read timer), loading the settings first if needed; false where
    // the device refused. Setting the minimum it already has writes nothing.
    bool Set(int fd, int minimum);

private:
    // Takes the device's settings as they are now; false where they cannot be read.
    bool Load(int fd);

    static constexpr std::size_t kSettingsBytes = 64;  // the kernel's termios fits
    alignas(8) unsigned char settings_[kSettingsBytes] = {};
    bool loaded_ = false;
};

}  // namespace sw
