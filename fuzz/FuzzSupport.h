// Helpers shared by the fuzz targets: a failing invariant stops the run with a message (so
// libFuzzer keeps the input as a crash), and a private scratch folder for the file targets.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "state/SwitchState.h"

#define FUZZ_CHECK(cond, ...)                                                                     \
    do {                                                                                          \
        if (!(cond)) {                                                                            \
            std::fprintf(stderr, "INVARIANT BROKEN at %s:%d: %s\n  ", __FILE__, __LINE__, #cond); \
            std::fprintf(stderr, __VA_ARGS__);                                                    \
            std::fprintf(stderr, "\n");                                                           \
            std::abort();                                                                         \
        }                                                                                         \
    } while (0)

namespace fuzz {

// A folder of this process's own, removed at exit: in /dev/shm where there is one (a file
// written and read back there never goes near a disk), otherwise in the temporary folder.
// Folders left by runs that ended abruptly (a crash, a kill) are removed when the next run starts.
inline const std::string& ScratchDir() {
    // Kept for the whole run (never destroyed), so the clean-up at exit can still name it.
    static const std::string* dir = [] {
        std::error_code ec;
        const std::filesystem::path tmp =
            std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0
                ? std::filesystem::path("/dev/shm")
                : std::filesystem::temp_directory_path();
        for (const auto& entry : std::filesystem::directory_iterator(tmp, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("swfuzz-", 0) != 0) continue;
            const long pid = std::atol(name.c_str() + 7);
            if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
                std::filesystem::remove_all(entry.path(), ec);
        }
        std::string pattern = (tmp / ("swfuzz-" + std::to_string(getpid()) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) std::abort();
        auto* kept = new std::string(pattern);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ScratchDir(), ec);
        });
        return kept;
    }();
    return *dir;
}

// Writes bytes to a file in the scratch folder and returns its path (plain system calls: no
// stream buffer to allocate for every input).
inline std::string WriteScratch(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = ScratchDir() + "/" + name;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    for (size_t done = 0; done < size;) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) std::abort();
        done += static_cast<size_t>(n);
    }
    close(fd);
    return path;
}

inline std::string WriteScratch(const std::string& name, const std::string& text) {
    return WriteScratch(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The state object, made once and reused from input to input. Copying a whole fresh state for
// every input (a quarter of a megabyte, most of it the software image) would cost more than the
// code under test, so ResetState puts back only what is small; the large tables are each
// target's own business (see there).
inline sw::SwitchState& State() {
    static sw::SwitchState* state = new sw::SwitchState;
    return *state;
}

// Every part of the state as the program creates it (zero, empty), except the software image and
// block map, the learned-address list and the CRC tables, which are left as they are.
inline void ResetState(sw::SwitchState& st) {
    // A new member of the state must be reset here too (or deliberately left, like the tables).
    static_assert(sizeof(sw::SwitchState) == 265528,
                  "SwitchState changed: reset its new parts in fuzz::ResetState");
    static const sw::SwitchState* pristine = new sw::SwitchState;
    const sw::SwitchState& z = *pristine;
    st.SettingsImage = z.SettingsImage;
    st.UnitName.clear();
    st.StaticMacImage = z.StaticMacImage;
    st.VlanImage = z.VlanImage;
    st.MibCounters = z.MibCounters;
    st.MibTotals = z.MibTotals;
    st.PortTraffic = z.PortTraffic;
    st.LoadSlot = z.LoadSlot;
    st.DynamicMacCount = z.DynamicMacCount;
    st.DynamicMacOffset = z.DynamicMacOffset;
    st.RequestTable = z.RequestTable;
    st.RequestCount = z.RequestCount;
    st.RequestIndex = z.RequestIndex;
    st.RequestedStep = z.RequestedStep;
    st.RequestFileName.clear();
    st.CommsStep = z.CommsStep;
    st.RxBuffer.clear();
    st.RxIdleTicks = z.RxIdleTicks;
    st.RxBytes = z.RxBytes;
    st.NoReplyCount = z.NoReplyCount;
    st.TxTicks = z.TxTicks;
    st.FirstReadPending = z.FirstReadPending;
    st.WarmUpCycles = z.WarmUpCycles;
    st.TxCrcLow = z.TxCrcLow;
    st.TxCrcHigh = z.TxCrcHigh;
    st.RxCrcLow = z.RxCrcLow;
    st.RxCrcHigh = z.RxCrcHigh;
    st.CommPort = z.CommPort;
    st.CurrentPage = z.CurrentPage;
    st.EditingEnabled = z.EditingEnabled;
    st.EditTime = z.EditTime;
    st.RefreshCountdown = z.RefreshCountdown;
    st.AppPath.clear();
    st.DownloadStartTime = z.DownloadStartTime;
    st.DownloadBlock = z.DownloadBlock;
    st.DownloadTries = z.DownloadTries;
}

}  // namespace fuzz
