// The switch controller's register map as this program uses it: where each block starts, how
// long it is, and what each register and bit means. Every register number and bit the program
// reads or writes is named here; the settings models (src/model/) say how the pages show them.
//
// Registers are 16 bits wide. Bits are numbered from 0 (least significant).
#pragma once

#include <cstdint>

namespace sw::reg {

// ---------------------------------------------------------------------------------------------
// Main settings: registers 0 to 158 are read (two reads); 0 to 95 are what the pages write.

inline constexpr int kSettingsStart = 0;
inline constexpr int kSettingsCount = 96;       // 0..95: global 0..15, then five port blocks
inline constexpr int kSettingsFileCount = 110;  // a settings file keeps registers 0..109
inline constexpr int kSettingsReadCount = 159;  // 0..158, read by poll steps 0 and 1

// Global settings.
inline constexpr int kControllerSoftware = 0;  // controller software number (shown in hex)
// Register 1: bit 0 running; bits 1 to 3 the software revision; "MA" software while the
// register divided by 16 is 0. Writing 1 here starts the switch.
inline constexpr int kSwitchStatus = 1;
inline constexpr int kRunningBit = 0;
inline constexpr int32_t kRevisionMask = 0x0E;  // (value & mask) / 2 is the revision
inline constexpr int32_t kStartSwitchValue = 1;
inline constexpr int kAgingOptions = 2;  // register 2
inline constexpr int kLinkChangeAgingBit = 0;
inline constexpr int kGlobalControl = 3;  // register 3
inline constexpr int kAggressiveBackOffBit = 0;
inline constexpr int kFastAgingBit = 1;
inline constexpr int kAgingBit = 2;
inline constexpr int kMirrorBadFramesBit = 7;
inline constexpr int kVlanControl = 5;         // register 5
inline constexpr int kMirrorMatchBothBit = 0;  // mirror only frames matching source and target
inline constexpr int kVlanEnableBit = 7;       // 802.1Q VLAN on

// Per-port blocks: port p (0 to 4) owns the 16 registers from PortBase(p).
inline constexpr int kPortBlockStart = 16;
inline constexpr int kPortBlockSize = 16;
inline constexpr int kPorts = 5;
constexpr int PortBase(int port) { return kPortBlockStart + kPortBlockSize * port; }
// The port (0 to 4) whose block holds `registerNumber`; the formula is used for any number.
constexpr int64_t PortOfRegister(int64_t registerNumber) {
    return (registerNumber - kPortBlockStart) / kPortBlockSize;
}

// Registers inside a port block (add PortBase(p)).
inline constexpr int kPortControl0 = 0;
inline constexpr int kTagRemovalBit = 1;
inline constexpr int kTagInsertionBit = 2;
inline constexpr int kPriorityPortBasedBit = 4;  // priority classification: one of bits 4 to 6
inline constexpr int kPriorityDiffservBit = 5;
inline constexpr int kPriority8021pBit = 6;
inline constexpr int kBroadcastStormBit = 7;
inline constexpr int kPortMirror = 1;
inline constexpr int kTxMirroredBit = 5;
inline constexpr int kRxMirroredBit = 6;
inline constexpr int kMirrorTargetBit = 7;  // the port that receives the mirrored traffic
inline constexpr int kPortControl2 = 2;
inline constexpr int kLearningDisableBit = 0;
inline constexpr int kBackPressureBit = 3;
inline constexpr int kDiscardNonPvidBit = 5;
inline constexpr int kIngressFilteringBit = 6;
inline constexpr int kDefaultVlanHigh = 3;  // bits 0 to 3: bits 8 to 11 of the default VLAN ID
inline constexpr int kDefaultVlanLow = 4;   // bits 0 to 7: bits 0 to 7 of the default VLAN ID
// Rate limits: counts of 32 kbit/s, 12 bits each; the low 8 bits in their own register, the
// high 4 bits of the high-priority rate in bits 0 to 3 and of the low-priority rate in bits 4
// to 7 of a shared register.
inline constexpr int kTxHighRateLow = 5;
inline constexpr int kTxLowRateLow = 6;
inline constexpr int kTxRateHigh = 7;
inline constexpr int kRxHighRateLow = 8;
inline constexpr int kRxLowRateLow = 9;
inline constexpr int kRxRateHigh = 10;
inline constexpr int kRateControl = 11;
inline constexpr int kTxHighEnableBit = 0;
inline constexpr int kTxLowEnableBit = 1;
inline constexpr int kTxDisregardPriorityBit = 2;
inline constexpr int kRateFlowControlBit = 3;   // written to bits 3 and 4 together; read from
inline constexpr int kRateFlowControlBit2 = 4;  // bit 3 of port 1's register
inline constexpr int kRxHighEnableBit = 5;
inline constexpr int kRxLowEnableBit = 6;
inline constexpr int kRxDisregardPriorityBit = 7;
// Register 12 (control12): speed and duplex. Bit 7 forced, bit 6 100 Mbps, bit 5 full duplex;
// bits 0 to 4 the abilities that auto-negotiation advertises.
inline constexpr int kSpeedControl = 12;
inline constexpr int kForcedBit = 7;
inline constexpr int kForced100Bit = 6;
inline constexpr int kForcedFullBit = 5;
// Register 13 (control13): bit 3 port off. The port command writes the whole register.
inline constexpr int kPortPower = 13;
inline constexpr int kPortOffBit = 3;
inline constexpr int32_t kPortOnValue = 0;
inline constexpr int32_t kPortOffValue = 136;
// Register 14 (status0): bit 5 link up; the negotiated mode: bit 3 100 Mbps full, bit 2
// 100 Mbps half, otherwise 10 Mbps with bit 1 full duplex.
inline constexpr int kPortStatus = 14;
inline constexpr int kLinkUpBit = 5;
inline constexpr int kLink100FullBit = 3;
inline constexpr int kLink100HalfBit = 2;
inline constexpr int kLink10FullBit = 1;
// Shorthand for port p's register r.
constexpr int PortRegister(int port, int r) { return PortBase(port) + r; }
// The flow-control bit of rate limiting is shown from this register (port 1's rate control).
inline constexpr int kRateFlowControlShown = kPortBlockStart + kRateControl;  // 27

// ---------------------------------------------------------------------------------------------
// Unit name: 18 registers, one Latin-1 character each (blank = 32). Read and written with
// frame address 2.
inline constexpr int kUnitNameStart = 110;
inline constexpr int kUnitNameCount = 18;
inline constexpr int32_t kUnitNamePad = 32;

inline constexpr int kManagementVersion = 128;  // high byte major, low byte minor
inline constexpr int kChecksumFlags = 129;      // bit 0 main settings, 1 Static MAC, 2 VLAN good
inline constexpr int kMainChecksumBit = 0;
inline constexpr int kStaticMacChecksumBit = 1;
inline constexpr int kVlanChecksumBit = 2;

// ---------------------------------------------------------------------------------------------
// Static MAC table: 8 entries of 4 registers from 160; the poll reads 34 registers.
inline constexpr int kStaticMacStart = 160;
inline constexpr int kStaticMacCount = 32;
inline constexpr int kStaticMacReadCount = 34;
inline constexpr int kStaticMacEntries = 8;
inline constexpr int kStaticMacEntrySize = 4;
// Entry registers: the address high part last: word 0 = bytes 4 and 5 of "b0:b1:b2:b3:b4:b5",
// word 1 = bytes 2 and 3, word 2 = bytes 0 and 1 (first byte in the high half).
inline constexpr int kMacWord45 = 0;
inline constexpr int kMacWord23 = 1;
inline constexpr int kMacWord01 = 2;
inline constexpr int kStaticMacFlags = 3;  // bits 0 to 4 forward to ports 1 to 5
inline constexpr int kStaticMacActiveBit = 5;
inline constexpr int kStaticMacOverrideBit = 6;  // override spanning tree
inline constexpr int kStaticMacUseVlanBit = 7;
inline constexpr int kStaticMacVlanShift = 8;  // bits 8 to 11: VLAN table entry (0 to 15)
inline constexpr int32_t kStaticMacVlanMask = 0x0F;

// ---------------------------------------------------------------------------------------------
// VLAN table: 16 entries of 2 registers from 256; the poll reads 34 registers.
inline constexpr int kVlanStart = 256;
inline constexpr int kVlanCount = 32;
inline constexpr int kVlanReadCount = 34;
inline constexpr int kVlanEntries = 16;
inline constexpr int kVlanEntrySize = 2;
inline constexpr int kVlanId = 0;  // bits 0 to 11
inline constexpr int32_t kVlanIdMask = 0x0FFF;
inline constexpr int kVlanMembers = 1;  // bits 0 to 4 ports 1 to 5, bit 5 active
inline constexpr int kVlanActiveBit = 5;

// ---------------------------------------------------------------------------------------------
// MIB counters: per port 32 counters of two registers (low half first; in the high register
// bit 14 marks the reading valid, bit 15 is unused) from 350 + 64p; then ten totals from 670
// (received drops of ports 1 to 5, then transmitted drops).
inline constexpr int kCountersStart = 350;
inline constexpr int kCountersPerPort = 64;  // registers
inline constexpr int kCounters = 32;
constexpr int CountersBase(int port) { return kCountersStart + kCountersPerPort * port; }
inline constexpr int32_t kCounterHighMask = 0x3FFF;  // value bits of the high register
inline constexpr int kCounterValidBit = 14;
inline constexpr int kTotalsStart = 670;
inline constexpr int kTotalsCount = 10;
// Counters whose sums are the port's received and transmitted bytes (the load gauges).
inline constexpr int kRxLowPriorityBytes = 0;
inline constexpr int kRxHighPriorityBytes = 1;
inline constexpr int kTxLowPriorityBytes = 20;
inline constexpr int kTxHighPriorityBytes = 21;
// Counters of faults on the line (the port history follows them, with the drop totals).
inline constexpr int kRxFragments = 3;
inline constexpr int kRxOversize = 4;
inline constexpr int kRxJabbers = 5;
inline constexpr int kRxSymbolError = 6;
inline constexpr int kRxCrcError = 7;
inline constexpr int kRxAlignmentError = 8;
inline constexpr int kTxLateCollision = 22;
inline constexpr int kTxTotalCollision = 28;
inline constexpr int kTxExcessiveCollision = 29;

// ---------------------------------------------------------------------------------------------
// Dynamic MAC table (input registers, read in blocks of 125 from an offset). The block at
// offset 0 starts with the status word; every entry is 4 registers: address bytes 4-5, 2-3,
// 0-1, then a tag word whose low byte holds the FID (bits 0 to 3), the port (bits 4 to 6) and
// a flag (bit 7) shown as FID 55.
inline constexpr int kDynamicMacBlock = 125;
inline constexpr int32_t kDynamicMacEmptyBit = 12;       // status word: no addresses learned
inline constexpr int32_t kDynamicMacCountMask = 0x0FFF;  // status word: 3 per address, less 1
inline constexpr int32_t kDynamicMacCountDivisor = 3;
inline constexpr int kDynamicMacEntrySize = 4;  // registers
inline constexpr int32_t kDynamicMacFidMask = 0x0F;
inline constexpr int32_t kDynamicMacPortMask = 0x70;
inline constexpr int32_t kDynamicMacFlagBit = 7;
inline constexpr int16_t kDynamicMacFlaggedFid = 55;

}  // namespace sw::reg
