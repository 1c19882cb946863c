// The Overview page without widgets: the general and per-port settings (one write of the main
// settings block), the unit name, the start and port commands, and the switch's status as the
// page shows it (running, checksums, link of each port, identity lines).
//
// Registers (state/RegisterMap.h), port block p at 16 + 16p:
//   2 bit 0 link change aging; 3 bit 0 aggressive back off, bit 1 fast aging, bit 2 aging
//   port+0 bit 7 broadcast storm protection; port+2 bit 0 learning disabled, bit 3 back pressure
//   port+12 speed/duplex: the whole register is written from the mode (see kSpeedRegister)
//   port+13 bit 3 port off (written by the port command: 0 on, 136 off)
// The general settings write is one row: registers 0..95 as last read, the fields laid over them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "model/Fields.h"
#include "state/SwitchState.h"

namespace sw::model {

// Speed/duplex modes in the order of the page's list.
enum class SpeedDuplex { Auto = 0, Full100 = 1, Half100 = 2, Full10 = 3, Half10 = 4 };
inline constexpr int kSpeedDuplexModes = 5;
// The value written to register port+12 for each mode: forced bit 7, 100 Mbps bit 6, full
// duplex bit 5, and the abilities auto-negotiation advertises.
inline constexpr std::array<int32_t, kSpeedDuplexModes> kSpeedRegister{0x5F, 0xFF, 0xDF, 0xBF,
                                                                       0x9F};
// "AUTO", "100Mbps FULL", "100Mbps HALF", "10Mbps FULL", "10Mbps HALF".
std::string SpeedDuplexText(SpeedDuplex mode);

struct PortSettings {
    bool on = true;  // port+13 bit 3 clear; changed only by the port command, not by the write
    // Empty: register port+12 goes back as read (the page had no mode selected yet).
    std::optional<SpeedDuplex> speed = SpeedDuplex::Auto;
    bool broadcastStorm = false;
    bool backPressure = false;
    bool learningDisabled = false;
    bool operator==(const PortSettings&) const = default;
};

struct GeneralSettings {
    bool aging = false;
    bool linkChangeAging = false;  // sent as set only while aging is on
    bool fastAging = false;        // sent as set only while aging is on
    bool aggressiveBackOff = false;
    std::array<PortSettings, 5> ports{};
    bool operator==(const GeneralSettings&) const = default;
};

GeneralSettings DecodeGeneral(const SwitchState& image);
// Registers 0..95 of `image` with the settings laid over them, start 0, count 96. With aging
// off, link change and fast aging go out cleared whatever their fields say.
RequestRow EncodeGeneral(const GeneralSettings& settings, const SwitchState& image, int16_t mode);
// "Aging", "Link change aging", "Fast aging", "Aggressive back off", then per port
// "Port n on/off", "Port n broadcast storm protection", "Port n speed/duplex",
// "Port n back pressure", "Port n learning".
Fields Describe(const GeneralSettings& settings);

// ---- Unit name: 18 Latin-1 characters, registers 110..127, always saved (address 2).
inline constexpr int kUnitNameLength = 18;
inline constexpr const char* kUnitNameRefusal =
    "The unit name can only hold letters, digits, blanks and the signs of the Latin-1 character "
    "set (codes 32 to 255).";
// Codes 32 to 255 may appear in a unit name.
constexpr bool IsUnitNameCode(uint32_t code) { return code >= 32 && code <= 255; }
// The first 18 characters (one byte each), blanks after the end; mode kModeSave, start 110,
// count 18. The caller has checked every code with IsUnitNameCode.
RequestRow EncodeUnitName(const std::string& latin1);

// ---- Commands.
// "Start Switch": 1 to register 1, sent (not saved).
RequestRow EncodeStartCommand();
// Switch port `port` (0 to 4) on or off: register port+13 = 0 (on) or 136 (off), sent.
RequestRow EncodePortCommand(int port, bool on);

// ---- Status (read only).
struct PortLink {
    std::string text;        // "OFF", "N/C", "100Mbps FULL", "10Mbps HALF", ...
    int16_t speedClass = 0;  // 2 = 100 Mbps, 1 = 10 Mbps, 0 = no link or port off
    bool operator==(const PortLink&) const = default;
};
// From registers port+12 (control12), port+13 (control13) and port+14 (status0).
PortLink DecodePortLink(int32_t control12, int32_t control13, int32_t status0);

struct OverviewStatus {
    bool running = false;                // register 1 bit 0
    std::array<bool, 3> checksumGood{};  // register 129 bits 0..2: main, Static MAC, VLAN
    std::array<PortLink, 5> links{};
    std::string managementVersion;   // "v1.05" from register 128
    std::string controllerSoftware;  // "123MA Revision 2" from registers 0 and 1
    bool operator==(const OverviewStatus&) const = default;
};
OverviewStatus DecodeStatus(const SwitchState& image);
// "v" + major in hex without leading zeros + "." + minor as two hex digits.
std::string ManagementVersionText(int32_t register128);
// Software number in hex, "MA" (register 1 / 16 is 0) or "??", " Revision " + revision in hex.
std::string ControllerSoftwareText(int32_t register0, int32_t register1);

}  // namespace sw::model
