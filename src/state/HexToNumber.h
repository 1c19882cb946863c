// Hexadecimal text to number, as typed by a user or read from a HEX record.
#pragma once

#include <string>

#include "platform/Dialogs.h"

namespace sw {

inline constexpr const char* kNotHexMessage = "Number given is not in Hex format";

// Upper-cases `text` in place. Returns its value, or 0 after the message box
// "Number given is not in Hex format" when a character is not a hexadecimal digit (one message
// per text). An empty text is 0 without a message. `valid`, when given, tells the two zeros apart.
double HexToNumber(std::string& text, Dialogs& dialogs, bool* valid = nullptr);

}  // namespace sw
