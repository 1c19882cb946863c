// The Mirroring page without widgets: which port receives the mirrored traffic, whose
// transmitted and received traffic is copied to it, and two options. A Send or Save writes one
// row, the main settings 0..95.
//
// Registers (state/RegisterMap.h):
//   3 bit 7 including bad frames; 5 bit 0 match both source and destination ports
//   port block p at 16 + 16p: +1 bit 5 TX mirrored, bit 6 RX mirrored, bit 7 mirror port
#pragma once

#include <array>

#include "model/Fields.h"
#include "state/SwitchState.h"

namespace sw::model {

struct MirrorPort {
    bool target = false;  // "Mirror Port": receives the copies
    bool tx = false;      // "Tx Port To Be Mirrored"
    bool rx = false;      // "Rx Port To Be Mirrored"
    bool operator==(const MirrorPort&) const = default;
};

struct MirroringSettings {
    std::array<MirrorPort, 5> ports{};
    bool matchBoth = false;  // "Match Both Source and Destination Ports"
    bool badFrames = false;  // "Including Bad Frames"
    bool operator==(const MirroringSettings&) const = default;
};

MirroringSettings DecodeMirroring(const SwitchState& image);
// One row {mode, 0, 96}: registers 0..95 as read with the settings laid over them.
RequestRow EncodeMirroring(const MirroringSettings& settings, const SwitchState& image,
                           int16_t mode);
// "Mirror port" (the ports set, "1, 2" or "NONE"), "TX mirrored ports", "RX mirrored ports",
// "Match both source and destination ports", "Including bad frames".
Fields Describe(const MirroringSettings& settings);

}  // namespace sw::model
