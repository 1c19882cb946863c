// Reading the values a user typed into a settings field, and the title of the message that
// refuses one. Each model adds its own texts that name the field.
#pragma once

#include <cstdint>
#include <string>

namespace sw::model {

// Title of every refusal of a typed value (a critical message box on the pages).
inline constexpr const char* kIllegalValueTitle = "ILLEGAL VALUE ENTERED";

// A whole decimal number from 0 to 4294967295 as typed: blanks around it allowed, a fraction
// rounded halves to even. Empty text, other characters, a negative number or one too large for
// 32 bits give false.
bool ParseUnsigned32(const std::string& text, int64_t& value);

}  // namespace sw::model
