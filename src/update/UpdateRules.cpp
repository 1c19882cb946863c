/*
 * Decides whether a file title is switch software by its prefix, and counts the image's blocks to
 * send.
 */
#include "update/UpdateRules.h"

#include "update/HexLoader.h"

namespace sw {

bool IsSwitchSoftwareFile(const std::string& fileTitle) {
    return fileTitle.rfind(kSoftwareFilePrefix, 0) == 0;
}

int BlocksToSend(const SwitchState& st) {
    int total = 0;
    for (int32_t mask : st.BlockMap) total += CountBits(mask);
    return total;
}

}  // namespace sw
