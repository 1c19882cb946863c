// Why a serial device could not be opened, in the words of the operating system.
#pragma once

#include <string>

namespace sw::ctl {

// One phrase for the failure of opening `path` with the port's failure code `code`
// ("No such file or directory", "Permission denied (group dialout: ...)", ...).
std::string PortFailureReason(const std::string& path, int code);

}  // namespace sw::ctl
