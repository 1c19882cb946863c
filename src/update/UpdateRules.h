// The rules of a software update that hold whatever shows it: which files are software for this
// switch, what the user is asked, and how many blocks a loaded image sends.
#pragma once

#include <string>

#include "state/SwitchState.h"

namespace sw {

inline constexpr const char* kSoftwareFilePrefix = "5183";
inline constexpr const char* kConfirmDownloadText =
    "Are you sure you want to download new software for the switch controller?\r"
    "Any information sent(not saved) to the switch will be lost!";
inline constexpr const char* kDownloadCompletedStatus = "SOFTWARE DOWNLOAD COMPLETED";

// A file is software for this switch when its name (without folder) starts with "5183".
bool IsSwitchSoftwareFile(const std::string& fileTitle);

// The blocks the loaded image sends: the blocks marked in the block map.
int BlocksToSend(const SwitchState& st);

}  // namespace sw
