// The one shared state of the program: the image of the switch's registers, the request table
// through which pages and files hand writes to the link, and the link's and the user interface's
// bookkeeping. The application owns a single instance and hands references to everyone else.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "state/CrcTables.h"

namespace sw {

using TimePoint = std::chrono::system_clock::time_point;

// A counter kept as two halves: value = High * 100000000 + Low, Low always below 100000000.
struct MibCounterEntry {
    std::array<double, 33> High{};
    std::array<double, 33> Low{};
};

struct TotalEntry {
    double High = 0;
    double Low = 0;
};

struct PortTrafficEntry {
    std::array<int16_t, 6> TxLoad{};  // load samples in percent, slots 0 to 4 used
    std::array<int16_t, 6> RxLoad{};
    double TxByteCount = 0;  // bytes since the last load computation (counters 20 and 21)
    double RxByteCount = 0;  // (counters 0 and 1)
    int16_t Speed = 0;       // 2 = 100 Mbps, 1 = 10 Mbps, 0 = no link or port off
};

struct DynamicMacEntry {
    int16_t Port = 0;     // 0 to 4 for ports 1 to 5; other values are reported but not listed
    int16_t Fid = 0;      // 0 to 15, or 55 when the entry's flag bit is set
    std::string Address;  // "00:1A:2B:3C:4D:5E"
};

// Values of RequestRow::Mode, the frame address byte of a write.
inline constexpr int16_t kModeSend = 1;  // the switch applies the values until powered off
inline constexpr int16_t kModeSave = 2;  // the switch applies and keeps them

struct RequestRow {
    int16_t Mode = 0;   // frame address byte: kModeSend or kModeSave
    int32_t Start = 0;  // first register
    int32_t Count = 0;  // number of registers, 1 to 127
    std::array<int32_t, 151> Data{};
};

// Values of CurrentPage: the pages in the order of the main window's tabs.
enum PageIndex : int16_t {
    kOverviewPage = 0,
    kVlanPage = 1,
    kRateLimitPage = 2,
    kMirroringPage = 3,
    kMibCountersPage = 4,
    kStaticMacPage = 5,
    kDynamicMacPage = 6,
};
inline constexpr int kPages = 7;

// RequestedStep when no step is asked for (the steps are named in link/Protocol.h).
inline constexpr int16_t kNoRequestedStep = 255;
inline constexpr int kDynamicMacCapacity = 1025;
inline constexpr int kImageBlocks = 769;
inline constexpr int kBlockBytes = 69;

struct SwitchState {
    // Register images, filled by the link from poll replies.
    std::array<int32_t, 301> SettingsImage{};
    std::string UnitName;  // one byte per character (Latin-1)
    std::array<int32_t, 201> StaticMacImage{};
    std::array<int32_t, 201> VlanImage{};
    std::array<MibCounterEntry, 6> MibCounters{};
    std::array<TotalEntry, 11> MibTotals{};
    std::array<PortTrafficEntry, 6> PortTraffic{};
    int16_t LoadSlot = 0;
    std::array<DynamicMacEntry, kDynamicMacCapacity> DynamicMacList{};
    int32_t DynamicMacCount = 0;
    int32_t DynamicMacOffset = 0;

    // Request queue: at most one request (of 1, 2 or 4 rows) at a time.
    std::array<RequestRow, 6> RequestTable{};
    int16_t RequestCount = 0;
    int16_t RequestIndex = 0;
    int16_t RequestedStep = 0;
    // Subject of a settings-file request's acknowledgement: the chosen path in upper case,
    // captured when the request was queued.
    std::string RequestFileName;

    // Link state.
    int16_t CommsStep = 0;
    std::string RxBuffer;  // bytes received since the last decoded message
    int16_t RxIdleTicks = 0;
    std::array<int32_t, 301> RxBytes{};
    int16_t NoReplyCount = 0;
    int16_t TxTicks = 0;
    bool FirstReadPending = false;
    int16_t WarmUpCycles = 0;
    int TxCrcLow = 0;
    int TxCrcHigh = 0;
    int RxCrcLow = 0;
    int RxCrcHigh = 0;
    // Ready from construction (state/CrcTables.h).
    std::array<uint8_t, 256> CrcTableLow = kCrcTableLow;
    std::array<uint8_t, 256> CrcTableHigh = kCrcTableHigh;
    int16_t CommPort = 0;

    // User interface state.
    int16_t CurrentPage = 0;
    bool EditingEnabled = false;
    TimePoint EditTime{};
    int16_t RefreshCountdown = 0;
    std::string AppPath;

    // Software download.
    TimePoint DownloadStartTime{};
    int16_t DownloadBlock = 0;
    int32_t DownloadTries = 0;
    std::array<std::array<int32_t, kBlockBytes>, kImageBlocks> SoftwareImage{};
    std::array<int32_t, 49> BlockMap{};
};

}  // namespace sw
