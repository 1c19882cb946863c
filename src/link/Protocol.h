// The numbers of the link's protocol: function codes, frame sizes, the steps of the poll cycle
// and of the software download (the values of SwitchState::CommsStep), and the loader's bytes.
// The register numbers the messages carry are in state/RegisterMap.h.
//
// A frame is: address byte, function byte, body, CRC (low byte first). A reply whose function
// byte has the exception bit set is a refusal: address, function | 0x80, exception code, CRC.
#pragma once

#include <cstdint>

#include "state/SwitchState.h"

namespace sw {

// Function codes.
inline constexpr int kReadHoldingRegisters = 3;
inline constexpr int kReadInputRegisters = 4;
inline constexpr int kWriteMultipleCoils = 15;  // only in the restart command
inline constexpr int kWriteMultipleRegisters = 16;
inline constexpr int kExceptionBit = 0x80;  // set in a reply's function byte: refused
inline constexpr int kFunctionMask = 0x7F;  // the function code of a reply, refusal or not

// Address bytes. Every poll is sent to address 1 except the unit-name read (2); a write goes
// to its row's Mode (kModeSend 1 or kModeSave 2, state/SwitchState.h).
inline constexpr int kPollAddress = 1;
inline constexpr int kUnitNameAddress = 2;

// Frame sizes in bytes.
inline constexpr int kCrcBytes = 2;
inline constexpr int kReadHeaderBytes = 3;          // address, function, byte count
inline constexpr int kWriteRequestHeaderBytes = 7;  // address, function, start, count, byte count
inline constexpr int kWriteReplyBytes = 8;          // address, function, start, count, CRC
inline constexpr int kExceptionReplyBytes = 5;      // address, function, exception code, CRC
inline constexpr int kMaxWriteRegisters = 127;      // registers one write message may carry
inline constexpr int kMaxReadRegisters = 125;       // registers one read may ask for
inline constexpr int32_t kMaxRegisterValue = 65535;
inline constexpr int32_t kMaxRegisterNumber = 65535;

// The steps of the link (values of CommsStep and RequestedStep).
namespace step {
inline constexpr int16_t kSettingsFirst = 0;   // read registers 0..124
inline constexpr int16_t kSettingsSecond = 1;  // read registers 125..158
inline constexpr int16_t kUnitName = 2;        // read the unit name (address 2)
inline constexpr int16_t kStaticMac = 3;       // read the Static MAC table
inline constexpr int16_t kVlan = 4;            // read the VLAN table
inline constexpr int16_t kCountersPort1 = 5;   // read the MIB counters of port 1 ...
inline constexpr int16_t kCountersPort5 = 9;   // ... to port 5 (steps 5 to 9)
inline constexpr int16_t kTotals = 10;         // read the ten totals; the cycle then restarts
inline constexpr int16_t kDynamicMac = 15;     // read the next block of the dynamic MAC table
inline constexpr int16_t kWrite = 20;          // write row RequestIndex of the request table
inline constexpr int16_t kRestart = 100;       // download: restart the controller into its loader
inline constexpr int16_t kWakeLoader = 101;    // download: wake the loader at 57600 baud
inline constexpr int16_t kSendBlocks = 102;    // download: send the marked image blocks
}  // namespace step

// RequestedStep when no step is asked for (defined with the state, repeated here for readers).
static_assert(kNoRequestedStep == 255);

// Steps 0 to 10: the poll cycle's reads.
constexpr bool IsPollStep(int s) { return s >= step::kSettingsFirst && s <= step::kTotals; }
// Steps 5 to 9: the MIB counter reads.
constexpr bool IsCountersStep(int s) {
    return s >= step::kCountersPort1 && s <= step::kCountersPort5;
}
// Steps 0 to 10 and 15: a read message goes out.
constexpr bool IsReadStep(int s) { return IsPollStep(s) || s == step::kDynamicMac; }
// Steps 100 to 102: the software download exchange runs (not Modbus).
constexpr bool IsDownloadStep(int s) { return s >= step::kRestart && s <= step::kSendBlocks; }

// The line: 10 bits a byte (start bit, 8 data bits, stop bit); the loader exchange runs at
// 57600 baud.
inline constexpr int kBitsPerByte = 10;
inline constexpr int kLoaderBaud = 57600;

// The loader exchange.
inline constexpr unsigned char kLoaderWakeUp = 0xC1;    // sent until the loader answers
inline constexpr unsigned char kLoaderAccepted = 0x4B;  // "K": block accepted
// Restart command: write 32 coils from coil 0 at address 1, data AA 55 55 AA, with its CRC.
inline constexpr unsigned char kRestartCommand[] = {0x01, 0x0F, 0x00, 0x00, 0x00, 0x20, 0x04,
                                                    0xAA, 0x55, 0x55, 0xAA, 0x4A, 0x6F};

}  // namespace sw
