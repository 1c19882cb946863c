// The controller's holding registers 0 to 349: identity, general and port settings, unit name,
// versions and checksum flags, the static MAC table and the VLAN table. Counters (350 onward) are
// produced by the traffic model, not stored here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sw::sim {

inline constexpr int kPorts = 5;
inline constexpr int kStoredRegisters = 350;  // 0 .. 349
inline constexpr int kMibFirst = 350;         // 64 registers per port
inline constexpr int kMibPerPort = 64;
inline constexpr int kTotalsFirst = 670;  // ten drop totals
inline constexpr int kTotalsCount = 10;
inline constexpr int kHoldingEnd = 680;  // first register past the map

// Register numbers.
inline constexpr int kIdentity = 0;
inline constexpr int kStatus = 1;      // bit 0 running, bits 1-3 revision
inline constexpr int kUnitName = 110;  // 18 registers, one character each
inline constexpr int kUnitNameLength = 18;
inline constexpr int kManagementVersion = 128;
inline constexpr int kChecksumFlags = 129;  // bits 0-2: main settings, static MAC, VLAN
inline constexpr int kStaticMac = 160;      // 32 registers
inline constexpr int kVlanTable = 256;      // 32 registers
inline constexpr int PortBase(int p) { return 16 + 16 * p; }
inline constexpr int PortMode(int p) { return 28 + 16 * p; }     // forced speed/duplex
inline constexpr int PortControl(int p) { return 29 + 16 * p; }  // bit 3 switched off
inline constexpr int PortLink(int p) { return 30 + 16 * p; }     // bit 5 up, 3/2/1 speed

// Link status words as the controller reports them in register 30 + 16p.
inline constexpr uint16_t kLinkUp = 0x20;
inline constexpr uint16_t kLink100Full = kLinkUp | 0x08;
inline constexpr uint16_t kLink100Half = kLinkUp | 0x04;
inline constexpr uint16_t kLink10Full = kLinkUp | 0x02;
inline constexpr uint16_t kLink10Half = kLinkUp;

class RegisterBank {
public:
    RegisterBank();

    uint16_t Get(int reg) const { return regs_.at(reg); }
    // Registers a host may write: settings 0-95, unit name, static MAC and VLAN tables.
    static bool Writable(int reg);
    // A host write. Identity and link status registers keep their value; writing 1 to bit 0
    // of the status register starts the switch; the port registers move the link state.
    void Write(int reg, uint16_t value);
    // Remembers the current value of a writable register as its saved value; the checksum flag
    // of its block (main settings, static MAC, VLAN) is set again.
    void Save(int reg);
    // The switch changing a register itself (any of 0 .. 349). Setting a link status register
    // sets what the cable reports (the port's own off switch and forced mode still apply).
    void Set(int reg, uint16_t value);

    // A restart of the controller: working settings return to the saved ones; the switch runs
    // when the saved settings' checksums are good.
    void Restart();
    // Saved values of all writable registers, as "register value" lines.
    std::string SavedText() const;
    // Loads saved values from such text (lines starting with '#' and blank lines are skipped).
    // Returns one message per bad line; bad lines change nothing and clear the checksum flags.
    std::vector<std::string> LoadSavedText(const std::string& text);
    // Puts back the saved values taken before a failed save.
    std::array<uint16_t, kStoredRegisters> SavedImage() const { return saved_; }
    void RestoreSavedImage(const std::array<uint16_t, kStoredRegisters>& s) { saved_ = s; }

    bool Running() const { return regs_[kStatus] & 1; }
    bool PortOn(int p) const { return !(regs_[PortControl(p)] & 0x08); }
    bool PortLinked(int p) const { return regs_[PortLink(p)] & kLinkUp; }
    // Line rate of a linked port in Mbps (100 or 10) and its duplex.
    int PortMbps(int p) const { return (regs_[PortLink(p)] & 0x0C) ? 100 : 10; }
    bool PortFullDuplex(int p) const { return regs_[PortLink(p)] & 0x0A; }

private:
    void UpdateLink(int p);

    std::array<uint16_t, kStoredRegisters> regs_{};
    std::array<uint16_t, kStoredRegisters> saved_{};
    std::array<uint16_t, kPorts> cable_{};  // what each port's cable negotiated (0: none)
};

}  // namespace sw::sim
