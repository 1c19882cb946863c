// The "COMM. PORT ERROR" message for a failure code of the serial port.
#pragma once

#include <string>

namespace sw {

// The two-line text (lines separated by a carriage return) for port `port` and failure `code`.
std::string PortErrorText(int port, long code);

}  // namespace sw
