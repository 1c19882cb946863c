/*
 * Turns the learned-address table read from the switch into the Dynamic MAC page's rows and texts,
 * and tells when the switch counted more addresses than the table holds.
 */
#include "model/DynamicMacModel.h"

#include <algorithm>

namespace sw::model {

std::vector<LearnedAddress> LearnedAddresses(const SwitchState& image) {
    std::vector<LearnedAddress> out;
    // A negative count lists nothing; a count above the table's size reads only what the table
    // holds.
    const int32_t listed = std::clamp<int32_t>(image.DynamicMacCount, 0, kDynamicMacCapacity);
    for (int32_t i = 0; i < listed; ++i) {
        const DynamicMacEntry& e = image.DynamicMacList[i];
        // Entries whose port lies outside 0 to 4 are dropped.
        if (e.Port < 0 || e.Port > 4) continue;
        out.push_back({e.Port, e.Fid, e.Address});
    }
    return out;
}

std::string LearnedAddressText(const LearnedAddress& a) {
    std::string fid = std::to_string(a.fid);
    // FID 5 becomes "05"; 55 stays as it is.
    if (fid.size() < 2) fid.insert(0, 2 - fid.size(), '0');
    return "(FID " + fid + ") " + a.address;
}

std::string AddressCountText(int32_t count) { return count != 0 ? std::to_string(count) : "NONE"; }

bool ListCutShort(int32_t count) { return count > kDynamicMacCapacity; }

std::string CutShortText(int32_t count) {
    return "Showing the first " + std::to_string(kDynamicMacCapacity) + " of " +
           std::to_string(count) + " addresses";
}

}  // namespace sw::model
