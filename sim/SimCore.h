// The simulated switch controller: requests in, replies out, no I/O. The program around it feeds
// it the bytes from the line and the passing of time, and writes out what it answers.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "DynamicMacTable.h"
#include "Loader.h"
#include "RegisterBank.h"
#include "RequestFramer.h"
#include "Traffic.h"

namespace sw::sim {

// The restart command: write 32 coils from coil 0 with AA 55 55 AA at address 1, with its CRC.
inline const std::string kRestartCommand{"\x01\x0F\x00\x00\x00\x20\x04\xAA\x55\x55\xAA\x4A\x6F",
                                         13};

// Silence that ends a message that no length rule completed.
inline constexpr std::chrono::milliseconds kSilence{10};
// Silence between frames on the line: 3.5 character times, fixed at 1.75 ms above 19200 baud.
inline constexpr std::chrono::microseconds kInterFrameGap{1750};

// Misbehaviour on demand.
struct Faults {
    bool silent = false;        // hears nothing, says nothing (a cut line)
    double drop = 0;            // share of replies lost on the way back
    double corrupt = 0;         // share of replies whose CRC arrives damaged
    int refuseWrites = 0;       // when non-zero, every register write is refused with this code
    bool loaderRefuse = false;  // the loader answers "N" to every block
    bool loaderSilent = false;  // the loader never answers
    std::string loaderTrail;    // bytes the loader sends after each of its answers
};

inline constexpr size_t kMaxLoaderTrail = 8;

// What the controller has seen and said since it started.
struct SimStats {
    long requests = 0;   // requests with a good CRC for this controller
    long badFrames = 0;  // messages dropped for a bad CRC or as unframeable
    long replies = 0;    // replies and loader answers that went out
    long lost = 0;       // replies dropped or corrupted on purpose
    long early = 0;      // requests not heard: they began too soon after a reply (strict line)
};

class SimCore {
public:
    explicit SimCore(uint32_t seed = 1);

    // One complete request; returns its reply, or an empty string when there is none (bad CRC,
    // another address, a broadcast, the restart command). Faults other than refused writes do
    // not apply here.
    std::string Handle(const std::string& frame);
    // Bytes from the line; returns what the controller (or its loader) sends back.
    std::vector<std::string> Receive(const std::string& bytes);
    // Time passes: ends messages by silence, moves traffic, ends the loader after its quiet time.
    std::vector<std::string> Advance(std::chrono::milliseconds elapsed);

    // The switch changing a holding register itself (0 .. 349).
    void Set(int reg, uint16_t value);
    uint16_t Holding(int reg) const { return regs_.Get(reg); }
    bool InLoader() const { return loader_.Active(); }
    // Program memory written by a loader session that has ended with accepted blocks; given
    // out once.
    std::optional<std::vector<uint8_t>> TakeFirmware();
    // Loads the saved settings (see RegisterBank::LoadSavedText); returns the problems found.
    std::vector<std::string> LoadSaved(const std::string& text);

    Faults faults;
    SimStats stats;
    // Makes saved settings last: called with the whole saved set after every save; returning
    // false fails the save (exception 4). Without it, saves last until the process ends.
    std::function<bool(const std::string& savedText)> persist;

    RegisterBank& Registers() { return regs_; }
    Traffic& TrafficModel() { return traffic_; }
    DynamicMacTable& MacTable() { return table_; }
    Loader& LoaderState() { return loader_; }

private:
    std::string ReadHolding(uint8_t address, int start, int count);
    std::string ReadInput(uint8_t address, int start, int count);
    std::string WriteRegisters(const std::string& frame);
    std::string WriteCoils(const std::string& frame);
    std::vector<std::string> OnWire(std::vector<std::string> replies, bool modbus);
    std::vector<std::string> LoaderAnswers(const std::string& bytes);
    std::array<PortCondition, kPorts> Conditions() const;
    void SyncTable();
    void RestartController();

    RegisterBank regs_;
    Traffic traffic_;
    DynamicMacTable table_;
    Loader loader_;
    RequestFramer framer_;
    std::mt19937 faultRng_;
    std::chrono::milliseconds idle_{0};
    std::optional<std::vector<uint8_t>> firmware_;
};

}  // namespace sw::sim
