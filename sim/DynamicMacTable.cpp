/*
 * Simulates the switch's learned address table. A fixed set of stations is drawn once from the
 * seeded generator. Rebuild filters that set into `entries_`, and it runs only when the carrying
 * ports, the running state or a station's presence changes. `Update` and `Advance` change those
 * inputs, while `StatusWord` and `Read` serve `entries_` as registers, so reads between changes
 * see a stable table.
 */
#include "DynamicMacTable.h"

namespace sw::sim {

std::array<uint16_t, 4> MacEntry::Registers() const {
    // Port is masked to three bits and FID to four; for example the controller's own entry (port
    // 5, FID 0, own) gives 0x80 | 0x50 = 0xD0.
    const uint8_t t = static_cast<uint8_t>((own ? 0x80 : 0) | ((port & 7) << 4) | (fid & 0x0F));
    return {static_cast<uint16_t>(mac[4] << 8 | mac[5]),
            static_cast<uint16_t>(mac[2] << 8 | mac[3]),
            static_cast<uint16_t>(mac[0] << 8 | mac[1]), t};
}

// The same seed always yields the same station addresses, makers and churn sequence.
DynamicMacTable::DynamicMacTable(uint32_t seed) : rng_(seed ^ 0x5EED) {
    // Stations behind each port: the uplink sees most of the network.
    static constexpr std::array<int, kPorts> kStations = {20, 9, 6, 4, 4};
    static constexpr std::array<std::array<uint8_t, 3>, 6> kMakers = {{{0x00, 0x1B, 0x21},
                                                                       {0x3C, 0x52, 0x82},
                                                                       {0x00, 0x0C, 0x29},
                                                                       {0xB8, 0x27, 0xEB},
                                                                       {0x00, 0x14, 0x22},
                                                                       {0xF4, 0x8E, 0x38}}};
    std::uniform_int_distribution<int> byte(0, 255), maker(0, static_cast<int>(kMakers.size()) - 1);
    // The controller's own address is pushed first, at index 0, which `Advance` relies on to never
    // age it out.
    Station own;
    own.entry.mac = {0x00, 0x50, 0xC2, 0x51, 0x83, 0x01};
    own.entry.port = kCpuPort;
    own.entry.own = true;
    stations_.push_back(own);
    for (int p = 0; p < kPorts; ++p) {
        for (int i = 0; i < kStations[p]; ++i) {
            Station s;
            const auto& m = kMakers[maker(rng_)];
            s.entry.mac = {m[0],
                           m[1],
                           m[2],
                           static_cast<uint8_t>(byte(rng_)),
                           static_cast<uint8_t>(byte(rng_)),
                           static_cast<uint8_t>(byte(rng_))};
            s.entry.port = p;
            // Two stations on the uplink and one on port 2 sit in VLAN 100 (filter ID 1).
            s.entry.fid = ((p == 0 && i < 2) || (p == 1 && i == 0)) ? 1 : 0;
            stations_.push_back(s);
        }
    }
    // All ports start carrying, so the first Rebuild lists every station: 1 own plus 20+9+6+4+4 =
    // 44 entries.
    carrying_.fill(true);
    Rebuild();
}

void DynamicMacTable::Update(const std::array<bool, kPorts>& carrying, bool running) {
    if (carrying == carrying_ && running == running_) return;
    carrying_ = carrying;
    running_ = running;
    Rebuild();
}

void DynamicMacTable::Advance(double seconds) {
    sinceChurn_ += seconds;
    // The counter is reset to zero rather than reduced by 10, so any time past 10 seconds in one
    // call is dropped; at most one station changes per call.
    if (sinceChurn_ < 10.0) return;
    sinceChurn_ = 0;
    // One station (never the controller itself) ages out or returns.
    std::uniform_int_distribution<size_t> pick(1, stations_.size() - 1);
    Station& s = stations_[pick(rng_)];
    s.present = !s.present;
    Rebuild();
}

void DynamicMacTable::Rebuild() {
    entries_.clear();
    if (!running_) return;  // a stopped switch forwards nothing and learns nothing
    for (const Station& s : stations_)
        if (s.present && (s.entry.own || carrying_[s.entry.port])) entries_.push_back(s.entry);
}

uint16_t DynamicMacTable::StatusWord() const {
    if (entries_.empty()) return kTableEmpty;
    // Example: 44 learned entries give (44 - 1) * 3 = 129; with none, only bit 12 is set.
    return static_cast<uint16_t>((entries_.size() - 1) * 3);
}

std::optional<std::vector<uint16_t>> DynamicMacTable::Read(int offset, int count) const {
    if (offset < 0 || count < 1) return std::nullopt;
    std::vector<uint16_t> out;
    out.reserve(count);
    int first = 0;
    if (offset == 0) {
        out.push_back(StatusWord());
    } else {
        // Offsets 1 to 4 start at entry 0 and 5 to 8 at entry 1; reading always begins at the
        // first register of that entry, whatever the offset's place inside it.
        first = (offset - 1) / 4;
        // Offsets past the whole capacity fail, while offsets inside it but past the learned
        // entries read as zeros below.
        if (first >= kDynamicCapacity) return std::nullopt;
    }
    // With offset 0 the status word fills the first slot, so count 5 gives the status word plus
    // entry 0's four registers.
    for (int k = 0; static_cast<int>(out.size()) < count; ++k) {
        const int index = first + k / 4;
        uint16_t v = 0;
        if (index < static_cast<int>(entries_.size())) v = entries_[index].Registers()[k % 4];
        out.push_back(v);
    }
    return out;
}

}  // namespace sw::sim
