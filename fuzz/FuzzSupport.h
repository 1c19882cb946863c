// Helpers shared by the fuzz targets: a failing invariant stops the run with a message (so
// libFuzzer keeps the input as a crash), and a private scratch folder for the file targets.
#pragma once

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

// A folder of this process's own under the temporary folder, removed at exit. Folders left by
// runs that ended abruptly (a crash, a kill) are removed when the next run starts.
inline const std::string& ScratchDir() {
    // Kept for the whole run (never destroyed), so the clean-up at exit can still name it.
    static const std::string* dir = [] {
        const std::filesystem::path tmp = std::filesystem::temp_directory_path();
        std::error_code ec;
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

// Writes bytes to a file in the scratch folder and returns its path.
inline std::string WriteScratch(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = ScratchDir() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

inline std::string WriteScratch(const std::string& name, const std::string& text) {
    return WriteScratch(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The state object for one input, as the program creates it (all zero), reused from input to
// input: allocating a fresh one each time costs more than the code under test.
inline sw::SwitchState& FreshState() {
    static const sw::SwitchState* pristine = new sw::SwitchState;
    static sw::SwitchState* state = new sw::SwitchState;
    *state = *pristine;
    return *state;
}

}  // namespace fuzz
