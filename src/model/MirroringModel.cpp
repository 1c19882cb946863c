/*
 * Moves the Mirroring page's settings between the switch's settings image and MirroringSettings.
 * DecodeMirroring reads three bits of each port's mirror register and two global bits.
 * EncodeMirroring starts from the same image and overwrites only those bits, so a write leaves
 * every other register as last read. Describe lists the result for display.
 */
#include "model/MirroringModel.h"

#include "state/Bits.h"
#include "state/RegisterMap.h"

namespace sw::model {

MirroringSettings DecodeMirroring(const SwitchState& image) {
    const auto& r = image.SettingsImage;
    MirroringSettings s;
    for (int p = 0; p < reg::kPorts; ++p) {
        const int32_t mirror = r[reg::PortRegister(p, reg::kPortMirror)];
        s.ports[p] = {TestBit(mirror, reg::kMirrorTargetBit), TestBit(mirror, reg::kTxMirroredBit),
                      TestBit(mirror, reg::kRxMirroredBit)};
    }
    s.badFrames = TestBit(r[reg::kGlobalControl], reg::kMirrorBadFramesBit);
    s.matchBoth = TestBit(r[reg::kVlanControl], reg::kMirrorMatchBothBit);
    return s;
}

RequestRow EncodeMirroring(const MirroringSettings& s, const SwitchState& image, int16_t mode) {
    RequestRow row;
    auto& d = row.Data;
    // All 96 registers are copied first so that bits this page does not own go back unchanged;
    // only the five fields are laid over them.
    for (int r = 0; r < reg::kSettingsCount; ++r) d[r] = image.SettingsImage[r];
    d[reg::kGlobalControl] = PutBit(d[reg::kGlobalControl], reg::kMirrorBadFramesBit, s.badFrames);
    d[reg::kVlanControl] = PutBit(d[reg::kVlanControl], reg::kMirrorMatchBothBit, s.matchBoth);
    for (int p = 0; p < reg::kPorts; ++p) {
        int32_t& mirror = d[reg::PortRegister(p, reg::kPortMirror)];
        mirror = PutBit(mirror, reg::kMirrorTargetBit, s.ports[p].target);
        mirror = PutBit(mirror, reg::kTxMirroredBit, s.ports[p].tx);
        mirror = PutBit(mirror, reg::kRxMirroredBit, s.ports[p].rx);
    }
    row.Mode = mode;
    row.Start = reg::kSettingsStart;
    row.Count = reg::kSettingsCount;
    return row;
}

Fields Describe(const MirroringSettings& s) {
    // The flags are regrouped per column so that each line of the description lists, through
    // PortList, the ports whose flag is set.
    std::array<bool, 5> target{}, tx{}, rx{};
    for (int p = 0; p < reg::kPorts; ++p) {
        target[p] = s.ports[p].target;
        tx[p] = s.ports[p].tx;
        rx[p] = s.ports[p].rx;
    }
    return {{"Mirror port", PortList(target)},
            {"TX mirrored ports", PortList(tx)},
            {"RX mirrored ports", PortList(rx)},
            {"Match both source and destination ports", OnOff(s.matchBoth)},
            {"Including bad frames", OnOff(s.badFrames)}};
}

}  // namespace sw::model
