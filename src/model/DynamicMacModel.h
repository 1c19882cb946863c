// The Dynamic MAC page without widgets: the learned addresses as the link read them from the
// switch's table (SwitchState::DynamicMacList, DynamicMacCount), port by port.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/SwitchState.h"

namespace sw::model {

struct LearnedAddress {
    int port = 0;         // 0 to 4 (ports 1 to 5)
    int fid = 0;          // 0 to 15, or 55 when the entry's flag bit is set
    std::string address;  // "00:1A:2B:3C:4D:5E"
    bool operator==(const LearnedAddress&) const = default;
};

// The addresses listed: the first DynamicMacCount entries of the table (as far as it holds),
// leaving out entries whose port is not 1 to 5, in table order.
std::vector<LearnedAddress> LearnedAddresses(const SwitchState& image);
// "(FID 05) 00:1A:2B:3C:4D:5E" (FID at least two digits).
std::string LearnedAddressText(const LearnedAddress& a);
// The count as shown: the number, or "NONE" for 0.
std::string AddressCountText(int32_t count);
// True when the switch reports more addresses than the table holds; the page then says
// "Showing the first 1025 of N addresses" (CutShortText).
bool ListCutShort(int32_t count);
std::string CutShortText(int32_t count);

}  // namespace sw::model
