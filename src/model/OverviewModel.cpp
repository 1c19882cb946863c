/*
 * Converts between the switch's settings image and the Overview page. General and per-port
 * settings are decoded from and encoded back into the 96-register main block. The unit name and
 * the start and port commands become small request rows of their own. The status fields (running
 * flag, checksums, per-port link, version and software lines) are only decoded. Each Encode
 * function returns a RequestRow with mode, start and count filled in, and the general write copies
 * the image first so that only the page's bits change.
 */
#include "model/OverviewModel.h"

#include "state/Bits.h"
#include "state/RegisterMap.h"

namespace sw::model {

namespace {

std::string Hex(uint32_t value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    do {
        // Digits are prepended starting from the lowest; the do-while makes a value of 0 give "0"
        // instead of an empty string.
        out.insert(out.begin(), digits[value % 16]);
        value /= 16;
    } while (value != 0);
    return out;
}

RequestRow Row(int16_t mode, int32_t start, int32_t count) {
    RequestRow row;
    row.Mode = mode;
    row.Start = start;
    row.Count = count;
    return row;
}

}  // namespace

std::string SpeedDuplexText(SpeedDuplex mode) {
    switch (mode) {
        case SpeedDuplex::Auto:
            return "AUTO";
        case SpeedDuplex::Full100:
            return "100Mbps FULL";
        case SpeedDuplex::Half100:
            return "100Mbps HALF";
        case SpeedDuplex::Full10:
            return "10Mbps FULL";
        case SpeedDuplex::Half10:
            return "10Mbps HALF";
    }
    // Reached only for a value outside the five enumerators.
    return "";
}

GeneralSettings DecodeGeneral(const SwitchState& image) {
    const auto& r = image.SettingsImage;
    GeneralSettings s;
    s.aging = TestBit(r[reg::kGlobalControl], reg::kAgingBit);
    s.linkChangeAging = TestBit(r[reg::kAgingOptions], reg::kLinkChangeAgingBit);
    s.fastAging = TestBit(r[reg::kGlobalControl], reg::kFastAgingBit);
    s.aggressiveBackOff = TestBit(r[reg::kGlobalControl], reg::kAggressiveBackOffBit);
    for (int p = 0; p < reg::kPorts; ++p) {
        PortSettings& port = s.ports[p];
        const int base = reg::PortBase(p);
        const int32_t control12 = r[base + reg::kSpeedControl];
        // Unless the forced bit is set, the port shows as auto-negotiating, whatever the speed and
        // duplex bits hold.
        port.speed = SpeedDuplex::Auto;
        if (TestBit(control12, reg::kForcedBit)) {
            const bool fast = TestBit(control12, reg::kForced100Bit);
            const bool full = TestBit(control12, reg::kForcedFullBit);
            port.speed = fast ? (full ? SpeedDuplex::Full100 : SpeedDuplex::Half100)
                              : (full ? SpeedDuplex::Full10 : SpeedDuplex::Half10);
        }
        // The power register's off bit is inverted into `on`; EncodeGeneral never writes this
        // field back.
        port.on = !TestBit(r[base + reg::kPortPower], reg::kPortOffBit);
        port.broadcastStorm = TestBit(r[base + reg::kPortControl0], reg::kBroadcastStormBit);
        port.backPressure = TestBit(r[base + reg::kPortControl2], reg::kBackPressureBit);
        port.learningDisabled = TestBit(r[base + reg::kPortControl2], reg::kLearningDisableBit);
    }
    return s;
}

RequestRow EncodeGeneral(const GeneralSettings& s, const SwitchState& image, int16_t mode) {
    RequestRow row = Row(mode, reg::kSettingsStart, reg::kSettingsCount);
    auto& d = row.Data;
    for (int i = 0; i < reg::kSettingsCount; ++i) d[i] = image.SettingsImage[i];

    int32_t& global = d[reg::kGlobalControl];
    int32_t& aging = d[reg::kAgingOptions];
    global = PutBit(global, reg::kAgingBit, s.aging);
    // Link change aging and fast aging are ANDed with aging. With aging off, both bits go out
    // cleared even if their fields are set, and the fields themselves are left as they are.
    aging = PutBit(aging, reg::kLinkChangeAgingBit, s.aging && s.linkChangeAging);
    global = PutBit(global, reg::kFastAgingBit, s.aging && s.fastAging);
    global = PutBit(global, reg::kAggressiveBackOffBit, s.aggressiveBackOff);

    for (int p = 0; p < reg::kPorts; ++p) {
        const PortSettings& port = s.ports[p];
        const int base = reg::PortBase(p);
        // An empty speed leaves register port+12 as read. Otherwise the whole register is replaced
        // by the table value for the mode, which also sets the advertised abilities; for example
        // Half10 (index 4) writes 0x9F.
        if (port.speed)
            d[base + reg::kSpeedControl] = kSpeedRegister[static_cast<int>(*port.speed)];
        int32_t& control0 = d[base + reg::kPortControl0];
        int32_t& control2 = d[base + reg::kPortControl2];
        control0 = PutBit(control0, reg::kBroadcastStormBit, port.broadcastStorm);
        control2 = PutBit(control2, reg::kBackPressureBit, port.backPressure);
        control2 = PutBit(control2, reg::kLearningDisableBit, port.learningDisabled);
    }
    return row;
}

Fields Describe(const GeneralSettings& s) {
    Fields out{{"Aging", OnOff(s.aging)},
               {"Link change aging", OnOff(s.linkChangeAging)},
               {"Fast aging", OnOff(s.fastAging)},
               {"Aggressive back off", OnOff(s.aggressiveBackOff)}};
    for (int p = 0; p < reg::kPorts; ++p) {
        const PortSettings& port = s.ports[p];
        const std::string n = "Port " + std::to_string(p + 1) + " ";
        out.push_back({n + "on/off", OnOff(port.on)});
        out.push_back({n + "broadcast storm protection", OnOff(port.broadcastStorm)});
        out.push_back({n + "speed/duplex", port.speed ? SpeedDuplexText(*port.speed) : ""});
        out.push_back({n + "back pressure", OnOff(port.backPressure)});
        // Shown as learning enabled, the inverse of the stored flag.
        out.push_back({n + "learning", OnOff(!port.learningDisabled)});
    }
    return out;
}

RequestRow EncodeUnitName(const std::string& latin1) {
    RequestRow row = Row(kModeSave, reg::kUnitNameStart, reg::kUnitNameCount);
    for (int k = 0; k < reg::kUnitNameCount; ++k) {
        // Bytes go through unsigned char so that Latin-1 codes 128..255 stay positive instead of
        // sign-extending. Positions past the string's end take the pad value, and characters past
        // kUnitNameCount are dropped; a 5-byte name, for example, fills 5 registers and pads the
        // rest.
        row.Data[k] = k < static_cast<int>(latin1.size())
                          ? static_cast<unsigned char>(latin1[static_cast<size_t>(k)])
                          : reg::kUnitNamePad;
    }
    return row;
}

RequestRow EncodeStartCommand() {
    RequestRow row = Row(kModeSend, reg::kSwitchStatus, 1);
    row.Data[0] = reg::kStartSwitchValue;
    return row;
}

RequestRow EncodePortCommand(int port, bool on) {
    RequestRow row = Row(kModeSend, reg::PortRegister(port, reg::kPortPower), 1);
    // The whole register is written, not just the off bit, so the other bits of port+13 are
    // replaced too.
    row.Data[0] = on ? reg::kPortOnValue : reg::kPortOffValue;
    return row;
}

PortLink DecodePortLink(int32_t control12, int32_t control13, int32_t status0) {
    // Checks run in order. A port switched off reads "OFF" even with a link, and a port without a
    // link reads "N/C" before any speed bits are looked at.
    if (TestBit(control13, reg::kPortOffBit)) return {"OFF", 0};
    if (!TestBit(status0, reg::kLinkUpBit)) return {"N/C", 0};
    bool fast;
    bool full;
    // Forced speed and duplex override what the status register reports. Otherwise 100 full wins
    // over 100 half, and anything else is 10 Mbps with the duplex taken from its own bit.
    if (TestBit(control12, reg::kForcedBit)) {  // speed and duplex forced
        fast = TestBit(control12, reg::kForced100Bit);
        full = TestBit(control12, reg::kForcedFullBit);
    } else if (TestBit(status0, reg::kLink100FullBit)) {
        fast = true;
        full = true;
    } else if (TestBit(status0, reg::kLink100HalfBit)) {
        fast = true;
        full = false;
    } else {
        fast = false;
        full = TestBit(status0, reg::kLink10FullBit);
    }
    // For example a forced 10 Mbps half-duplex port gives "10Mbps HALF" with speedClass 1.
    return {std::string(fast ? "100Mbps" : "10Mbps") + (full ? " FULL" : " HALF"),
            static_cast<int16_t>(fast ? 2 : 1)};
}

OverviewStatus DecodeStatus(const SwitchState& image) {
    const auto& r = image.SettingsImage;
    OverviewStatus s;
    s.running = TestBit(r[reg::kSwitchStatus], reg::kRunningBit);
    s.checksumGood = {TestBit(r[reg::kChecksumFlags], reg::kMainChecksumBit),
                      TestBit(r[reg::kChecksumFlags], reg::kStaticMacChecksumBit),
                      TestBit(r[reg::kChecksumFlags], reg::kVlanChecksumBit)};
    for (int p = 0; p < reg::kPorts; ++p) {
        s.links[p] = DecodePortLink(r[reg::PortRegister(p, reg::kSpeedControl)],
                                    r[reg::PortRegister(p, reg::kPortPower)],
                                    r[reg::PortRegister(p, reg::kPortStatus)]);
    }
    s.managementVersion = ManagementVersionText(r[reg::kManagementVersion]);
    // Register 1 is read twice: one of its bits is the running flag, and its whole value also
    // feeds the software line.
    s.controllerSoftware =
        ControllerSoftwareText(r[reg::kControllerSoftware], r[reg::kSwitchStatus]);
    return s;
}

std::string ManagementVersionText(int32_t register128) {
    // Only the low 16 bits count. The high byte is the major number without padding and the low
    // byte is the minor as two digits, so 0x0105 gives "v1.05" and 0x0A00 gives "vA.00".
    const uint32_t v = static_cast<uint32_t>(register128) & 0xFFFFu;
    return "v" + Hex(v >> 8) + "." + HexByte(static_cast<int32_t>(v & 0xFFu));
}

std::string ControllerSoftwareText(int32_t register0, int32_t register1) {
    // The suffix is chosen by integer division, so any non-negative register 1 below 16 gives
    // "MA". Register 0 is cast to unsigned, so a negative value prints as its 32-bit pattern. The
    // revision is the masked part of register 1, halved.
    return Hex(static_cast<uint32_t>(register0)) + (register1 / 16 == 0 ? "MA" : "??") +
           " Revision " + Hex(static_cast<uint32_t>((register1 & reg::kRevisionMask) / 2));
}

}  // namespace sw::model
