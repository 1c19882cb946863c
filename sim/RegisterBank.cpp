/*
 * Keeps two images of registers 0 to 349: the working `regs_` and the saved `saved_`. Host writes
 * go through `Write` and the switch's own changes through `Set`, and `Save` copies one register
 * into `saved_`. `Restart` copies persistent registers back and decides whether the switch runs.
 * Link status registers are derived from `cable_`, the port's off switch and its forced mode in
 * `UpdateLink`, which runs after every change to a port register. `saved_` round-trips through
 * text.
 */
#include "RegisterBank.h"

#include <charconv>
#include <sstream>

namespace sw::sim {

namespace {

// Link status is the fifteenth register of each port's 16-register block: 30, 46, 62, 78 and 94.
bool IsLinkRegister(int reg) { return reg >= 16 && reg < 96 && (reg - 16) % 16 == 14; }

// Registers whose value the switch keeps over a restart once saved.
bool Persistent(int reg) {
    return RegisterBank::Writable(reg) && reg != kIdentity && reg != kStatus &&
           !IsLinkRegister(reg);
}

bool ParseWhole(std::string_view s, long& out) {
    if (s.empty()) return false;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole field must be used, so "12x" fails.
    return ec == std::errc() && ptr == s.data() + s.size();
}

}  // namespace

RegisterBank::RegisterBank() {
    regs_[kIdentity] = 0x0107;           // controller software 107
    // 0x0001 | 6 = 0x0007.
    regs_[kStatus] = 0x0001 | (3 << 1);  // running, revision 3
    regs_[3] = 0x0004;                   // aging on
    for (int p = 0; p < kPorts; ++p) {
        const int b = PortBase(p);
        regs_[b + 0] = 0x80;  // broadcast storm protection
        regs_[b + 2] = 0x08;  // back pressure
        regs_[b + 4] = 1;     // default VLAN ID 1
        // Rate limits at 100 Mbps (count 3125 = 0xC35), limits not enabled.
        regs_[b + 5] = 0x35;
        regs_[b + 6] = 0x35;
        regs_[b + 7] = 0xCC;
        regs_[b + 8] = 0x35;
        regs_[b + 9] = 0x35;
        regs_[b + 10] = 0xCC;
        regs_[b + 12] = 0x5F;  // auto-negotiation
    }
    // Ports 1 and 2 at 100 Mbps full duplex, port 3 at 100 Mbps half, port 4 at 10 Mbps full,
    // nothing plugged into port 5.
    cable_ = {kLink100Full, kLink100Full, kLink100Half, kLink10Full, 0};
    const std::string name = "WORKSHOP SWITCH";
    // Names shorter than 18 characters are padded with spaces.
    for (int i = 0; i < kUnitNameLength; ++i)
        regs_[kUnitName + i] =
            i < static_cast<int>(name.size()) ? static_cast<uint8_t>(name[i]) : ' ';
    regs_[kManagementVersion] = 0x0105;
    // All three checksum flags start set, so a restart with untouched settings runs.
    regs_[kChecksumFlags] = 0x0007;
    // Static MAC entry 1: 00:50:C2:12:34:56 to port 1, active.
    regs_[kStaticMac + 0] = 0x3456;
    regs_[kStaticMac + 1] = 0xC212;
    regs_[kStaticMac + 2] = 0x0050;
    regs_[kStaticMac + 3] = 0x0021;
    // Entry 2: 01:80:C2:00:00:00 (bridge group address) to every port, active, overrides
    // the spanning tree.
    regs_[kStaticMac + 4] = 0x0000;
    regs_[kStaticMac + 5] = 0xC200;
    regs_[kStaticMac + 6] = 0x0180;
    regs_[kStaticMac + 7] = 0x007F;
    // Entry 3: 00:1A:2B:3C:4D:5E to port 2 in VLAN 2 (index 1), active.
    regs_[kStaticMac + 8] = 0x4D5E;
    regs_[kStaticMac + 9] = 0x2B3C;
    regs_[kStaticMac + 10] = 0x001A;
    regs_[kStaticMac + 11] = 0x0002 | 0x20 | 0x80 | (1 << 8);
    // VLAN 1 with every port, active; VLAN 100 with ports 1 and 2, active.
    regs_[kVlanTable + 0] = 1;
    regs_[kVlanTable + 1] = 0x3F;
    regs_[kVlanTable + 2] = 100;
    regs_[kVlanTable + 3] = 0x23;
    // Link words are computed only after every port's mode and control registers are set.
    for (int p = 0; p < kPorts; ++p) UpdateLink(p);
    // The saved image starts as an exact copy of the startup registers.
    saved_ = regs_;
}

bool RegisterBank::Writable(int reg) {
    return (reg >= 0 && reg < 96) || (reg >= kUnitName && reg < kUnitName + kUnitNameLength) ||
           (reg >= kStaticMac && reg < kStaticMac + 32) ||
           (reg >= kVlanTable && reg < kVlanTable + 32);
}

void RegisterBank::Write(int reg, uint16_t value) {
    if (reg == kIdentity || IsLinkRegister(reg)) return;
    if (reg == kStatus) {
        // Only bit 0 is read and it can only be set, so writing 0 never stops the switch and the
        // revision bits stay.
        if (value & 1) regs_[kStatus] |= 1;
        return;
    }
    // `at` throws std::out_of_range for registers past 349.
    regs_.at(reg) = value;
    // Any write in a port block refreshes that port's link; for example register 28 is port 0's
    // mode.
    if (reg >= 16 && reg < 96) UpdateLink((reg - 16) / 16);
}

void RegisterBank::Save(int reg) {
    saved_.at(reg) = regs_.at(reg);
    // The block's stored checksum is good again once it has been written.
    const int flag = reg >= kVlanTable ? 4 : reg >= kStaticMac ? 2 : 1;
    regs_[kChecksumFlags] |= flag;
}

void RegisterBank::Set(int reg, uint16_t value) {
    if (IsLinkRegister(reg)) {
        int p = (reg - 16) / 16;
        // A value without the link-up bit means no cable and is stored as 0.
        cable_[p] = (value & kLinkUp) ? value : 0;
        UpdateLink(p);
        return;
    }
    regs_.at(reg) = value;
    if (reg >= 16 && reg < 96) UpdateLink((reg - 16) / 16);
}

void RegisterBank::UpdateLink(int p) {
    uint16_t link = 0;
    if (PortOn(p) && (cable_[p] & kLinkUp)) {
        const uint16_t mode = regs_[PortMode(p)];
        // Bit 7 forces the mode; bit 6 selects 100 Mbps and bit 5 full duplex.
        if (mode & 0x80) {  // forced speed and duplex
            const bool fast = mode & 0x40, full = mode & 0x20;
            link = fast ? (full ? kLink100Full : kLink100Half) : (full ? kLink10Full : kLink10Half);
        } else {
            // Under auto-negotiation the port reports what its cable negotiated.
            link = cable_[p];
        }
    }
    regs_[PortLink(p)] = link;
}

void RegisterBank::Restart() {
    for (int r = 0; r < kStoredRegisters; ++r)
        if (Persistent(r)) regs_[r] = saved_[r];
    // All three blocks' flags must be set for the switch to run.
    const bool checksumsGood = (regs_[kChecksumFlags] & 7) == 7;
    // Only bit 0 is replaced, so the revision bits stay.
    regs_[kStatus] = static_cast<uint16_t>((regs_[kStatus] & ~1u) | (checksumsGood ? 1 : 0));
    for (int p = 0; p < kPorts; ++p) UpdateLink(p);
}

std::string RegisterBank::SavedText() const {
    std::ostringstream out;
    out << "# switchsim saved registers: register value\n";
    for (int r = 0; r < kStoredRegisters; ++r)
        if (Persistent(r)) out << r << ' ' << saved_[r] << '\n';
    return out.str();
}

std::vector<std::string> RegisterBank::LoadSavedText(const std::string& text) {
    std::vector<std::string> errors;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Strips the carriage return of CRLF line endings.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream fields(line);
        std::string regText, valueText, extra;
        fields >> regText >> valueText;
        long reg = 0, value = 0;
        std::string problem;
        // A third field makes the line bad as well.
        if (!ParseWhole(regText, reg) || !ParseWhole(valueText, value) || (fields >> extra))
            problem = "expected two whole numbers";
        else if (reg < 0 || reg >= kStoredRegisters || !Persistent(static_cast<int>(reg)))
            problem = "register " + regText + " is not a saved setting";
        else if (value < 0 || value > 0xFFFF)
            problem = "value " + valueText + " is not 0 to 65535";
        if (!problem.empty()) {
            errors.push_back("line " + std::to_string(number) + ": " + problem);
            continue;
        }
        // Good lines take effect even when other lines in the same text are bad.
        saved_[reg] = static_cast<uint16_t>(value);
    }
    // With the flags cleared, the `Restart` that follows leaves the switch stopped.
    if (!errors.empty()) regs_[kChecksumFlags] = 0;
    Restart();
    return errors;
}

}  // namespace sw::sim
